#include "frame/program_start.h"

#include "files/file_closing.h"
#include "frame/keyboard_break.h"

namespace uncool {

void start_program(RunTime& run_time) {
  check_break(run_time);
  FileContext files = run_time.file_context();
  close_all_files(files);
  run_time.strings.reset();
}

}  // namespace uncool
