#pragma once

namespace uncool::host {

// Ends the process by the signal that ended the run, once the run has ended in order (every
// accepted byte written, the files closed, the terminal given back): its default action put back
// and the signal raised again, so that the parent sees a death by it, as from a program that
// never caught it, and a shell stops a loop on Ctrl-C. SIGQUIT ends without a core file: the
// program has already ended in order, and an image of its last moment helps nobody. Returns only
// where the signal does not end the process (never for the ending signals).
void die_by_signal(int signal_number);

}  // namespace uncool::host
