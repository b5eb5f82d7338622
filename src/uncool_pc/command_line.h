#pragma once

#include <string>
#include <string_view>

#include "uncool_pc/check/check_settings.h"

namespace uncool::sim {

// What a command line of uncool-pc asks for. --help and --version are the whole command line;
// --view (with --html) comes with one scenario, --check (with -j, --junit, --tap, --html) with
// one or more files or folders. Before a "--", every word that begins with "-" and is more than
// "-" is an option: a file of such a name is reached as ./NAME or after "--". "-" is standard
// input.
struct UncoolPcRequest {
  enum class Kind { kHelp, kVersion, kRun, kCheck, kUsageError };
  Kind kind = Kind::kUsageError;
  bool view = false;     // the screen for people instead of the transcript
  bool html = false;     // with view: the screen as a page instead of text
  std::string scenario;  // kRun: a path, or "-"
  CheckSettings check;   // kCheck
  std::string fault;     // kUsageError: what is wrong, for a line before the usage; may be empty
};

UncoolPcRequest read_uncool_pc_command_line(int argument_count, const char* const* arguments);

// What --help prints.
extern const std::string_view kUncoolPcHelp;
// What a command line that asks for nothing known gets on standard error, after its fault.
extern const std::string_view kUncoolPcUsageHint;

}  // namespace uncool::sim
