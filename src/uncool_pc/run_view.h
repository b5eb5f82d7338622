#pragma once

#include <string>

#include "platform/sim/machine.h"
#include "uncool_pc/run_end.h"

namespace uncool::sim {

// A run told for people (uncool-pc --view): the visible page as it stood at the end, in a frame
// of the screen's own columns and 25 rows, the cursor's row and column marked on the frame while
// the cursor is shown; then a few lines: the exit code with the report row if one shows it, how
// the run ended, the screen's mode and cursor, the mode sets, standard output when there was
// any, and each file the run made or changed with its size and its first bytes, escaped so that
// CR and LF show. With colour, each cell is drawn in its attribute's colours by ANSI escapes (on
// a monochrome display as bright, underlined or reverse) and the cursor's cell in reverse.
// No line feed at the end.
std::string run_view(const SimMachine& sim, const RunEnd& end, bool colour);

// Whether a view written to the descriptor is drawn in colour: it is a terminal, and NO_COLOR is
// not set (or set to nothing), as that convention has it.
bool view_in_colour(int fd);

}  // namespace uncool::sim
