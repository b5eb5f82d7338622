#pragma once

#include <string_view>

#include "platform/host/process/signals.h"

namespace uncool::host {

// Writes the lines that follow the run on standard error (what failed in words, what the table's
// line ends did), once the terminal has been given back and while `signals` still stands: a pipe
// whose reader has gone or the file size limit fails the write (SIGPIPE and SIGXFSZ ignored),
// which changes no status, and an ending signal ends the write, the rest dropped. Once a signal
// has ended the run nothing waits on them: a pipe or a device gets only what it takes at once,
// through a descriptor of its own that does not block, and nothing where there can be none.
void write_lines_after_the_run(std::string_view lines, HostSignals& signals);

}  // namespace uncool::host
