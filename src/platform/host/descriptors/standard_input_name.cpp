#include "platform/host/descriptors/standard_input_name.h"

namespace uncool::host {

bool names_standard_input(int argument_count, const char* const* arguments) {
  return argument_count == 2 && std::string_view(arguments[1]) == kStandardInputName;
}

}  // namespace uncool::host
