#pragma once

#include <vector>

namespace uncool::host {

// The arguments the machine is made from, for those of the process: a command line that is
// exactly "-" asks, as a filter's does, for the table on standard input, and becomes
// "/dev/stdin", which the host reads as it reads any stream. Every other command line, "./-" and
// "- x" included, is kept as it is. argv[0] stays first.
std::vector<const char*> with_standard_input_named(int argument_count,
                                                   const char* const* arguments);

}  // namespace uncool::host
