#include "uncool_pc/command_line.h"

// Where the build installs the documents; set by the build.
#ifndef UNCOOL_DOC_DIR
#define UNCOOL_DOC_DIR "/usr/share/doc/uncool"
#endif

namespace uncool::sim {

const std::string_view kUncoolPcHelp =
    "Usage: uncool-pc [--view] SCENARIO.json\n"
    "       uncool-pc --check SCENARIO.json...\n"
    "Runs uncool on a simulated PC built from the scenario and prints what\n"
    "happened: a JSON transcript of the run or, with --view, the screen as it\n"
    "stood at the end and a few lines about the run. A SCENARIO.json of \"-\"\n"
    "is read from standard input.\n"
    "\n"
    "  --view     show the screen and a summary instead of the transcript\n"
    "  --check    run each scenario and compare the run with what it expects\n"
    "             (its \"expect\" field, or NAME.expect.json beside it): a line\n"
    "             \"ok NAME\" or \"FAIL NAME\" and what differs, then a count\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the run completed, whatever the program's own exit\n"
    "code (the transcript's exit_code); 2 when the scenario cannot be read or\n"
    "is not valid; 3 when the program waits for ever for something the\n"
    "scenario never brings; 4 when standard output did not take what was\n"
    "written. With --check: 0 when every expectation holds, 1 otherwise.\n"
    "\n"
    "The scenario guide: " UNCOOL_DOC_DIR "/scenario.md.\n"
    "The manual: man uncool-pc.\n";

const std::string_view kUncoolPcUsageHint =
    "Usage: uncool-pc [--view] SCENARIO.json\n"
    "       uncool-pc --check SCENARIO.json...\n"
    "Try 'uncool-pc --help' for more information.\n";

UncoolPcRequest read_uncool_pc_command_line(int argument_count, const char* const* arguments) {
  using Kind = UncoolPcRequest::Kind;
  if (argument_count == 2) {
    const std::string_view word = arguments[1];
    if (word == "--help") return {Kind::kHelp, false, {}, {}};
    if (word == "--version") return {Kind::kVersion, false, {}, {}};
    // --view and --check still want their scenarios; a file of either name is reached as
    // ./--view or ./--check.
    if (word == "--view" || word == "--check") return {};
    return {Kind::kRun, false, std::string(word), {}};
  }
  if (argument_count == 3 && std::string_view(arguments[1]) == "--view") {
    return {Kind::kRun, true, arguments[2], {}};
  }
  if (argument_count >= 3 && std::string_view(arguments[1]) == "--check") {
    return {Kind::kCheck, false, {}, {arguments + 2, arguments + argument_count}};
  }
  return {};
}

}  // namespace uncool::sim
