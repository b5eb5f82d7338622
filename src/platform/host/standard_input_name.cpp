#include "platform/host/standard_input_name.h"

#include <string_view>

namespace uncool::host {

std::vector<const char*> with_standard_input_named(int argument_count,
                                                   const char* const* arguments) {
  std::vector<const char*> named(arguments, arguments + argument_count);
  if (argument_count == 2 && std::string_view(arguments[1]) == "-") named[1] = "/dev/stdin";
  return named;
}

}  // namespace uncool::host
