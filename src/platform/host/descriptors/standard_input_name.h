#pragma once

#include <string_view>

namespace uncool::host {

// The table's name that stands for standard input: a command line that is exactly "-" asks, as
// a filter's does, for the table on standard input, read through descriptor 0 itself. Every
// other command line, "./-" and "- x" included, names a file as always.
inline constexpr std::string_view kStandardInputName = "-";

bool names_standard_input(int argument_count, const char* const* arguments);

}  // namespace uncool::host
