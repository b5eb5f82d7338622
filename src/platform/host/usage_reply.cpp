#include "platform/host/usage_reply.h"

#include <string_view>

namespace uncool::host {

namespace {

constexpr std::string_view kUsage =
    "usage: uncool TABLE\n"
    "\n"
    "Inverts a letter-pair table: every line of TABLE that holds exactly two characters is\n"
    "written with the two swapped to uncool.ltr in the current directory, each line ended by\n"
    "CR LF; lines beginning with // and lines of any other length are dropped. The words of the\n"
    "command line, joined by single blanks, name the table.\n"
    "\n"
    "Exit status: 0 when the table was converted or the run was stopped by a keyboard break;\n"
    "1 when a start-up check failed (its message is on standard output); otherwise the number\n"
    "of the run-time error that ended it, as in 'Error 53  at pgm-ctr: 38' (53: no such table);\n"
    "128 plus the signal's number when SIGHUP, SIGINT or SIGTERM ended it (129, 130, 143).\n"
    "\n"
    "uncool --version shows the version. The manual: man uncool.\n";

}  // namespace

std::optional<std::string> usage_reply(int argument_count, const char* const* arguments) {
  if (argument_count != 2) return std::nullopt;
  const std::string_view word = arguments[1];
  if (word == "--help") return std::string(kUsage);
  if (word == "--version") return std::string("uncool ") + UNCOOL_VERSION + "\n";
  return std::nullopt;
}

}  // namespace uncool::host
