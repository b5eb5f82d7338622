#pragma once

#include <string>
#include <string_view>

namespace uncool {

// What --version prints for either command: the name and version, then the copyright and the
// licence in the form GNU programs use.
inline std::string version_notice(std::string_view command) {
  std::string notice(command);
  notice += " " UNCOOL_VERSION "\n"
            "Copyright (C) 2026 The uncool authors.\n"
            "License MIT: <https://opensource.org/licenses/MIT>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
  return notice;
}

}  // namespace uncool
