#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uncool::sim {

// What a command line of uncool-pc asks for. Only a word that is the whole command line is
// --help or --version, --view only before the one scenario and --check only before one or more;
// any other word names a scenario file, "-" standard input.
struct UncoolPcRequest {
  enum class Kind { kHelp, kVersion, kRun, kCheck, kUsageError };
  Kind kind = Kind::kUsageError;
  bool view = false;     // the screen for people instead of the transcript
  std::string scenario;  // kRun: a path, or "-"
  std::vector<std::string> checked;  // kCheck: the scenarios to hold against their expectations
};

UncoolPcRequest read_uncool_pc_command_line(int argument_count, const char* const* arguments);

// What --help prints.
extern const std::string_view kUncoolPcHelp;
// What a command line that asks for nothing known gets on standard error.
extern const std::string_view kUncoolPcUsageHint;

}  // namespace uncool::sim
