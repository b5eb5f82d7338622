#include "support/files_on_sim.h"

#include "files/file_opening.h"

namespace uncool::testing {

void FilesOnSim::open(int16_t number, std::string_view name, std::string_view mode,
                      int16_t record_length) {
  open_file(context_, number, text(name), text(mode), record_length);
}

}  // namespace uncool::testing
