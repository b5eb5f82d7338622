#pragma once

#include <string>

#include "platform/sim/machine.h"
#include "uncool_pc/run_end.h"

namespace uncool::sim {

// A run told for people (uncool-pc --view): the visible page as it stood at the end, in a frame
// of the screen's own columns and 25 rows, the cursor's row and column marked on the frame while
// the cursor is shown; then a few lines: the exit code with the report if the screen showed one
// (and whether a mode set cleared it afterwards), how the run ended, the screen's mode and
// cursor, the mode sets, standard output when there was any, scheduled serial bytes that never
// came, and each file the run made or changed with its size and its first bytes, escaped so that
// CR and LF show. With colour, each cell is drawn in its attribute's colours by ANSI escapes (on
// a monochrome display as bright, underlined or reverse) and the cursor's cell in reverse. When
// the width (a terminal's columns; 0 for no limit) is narrower than the frame, the rows are drawn
// without the frame, cut to the width, and the summary is at most five lines within it, so that
// the whole fits 30 lines. No line feed at the end.
std::string run_view(const SimMachine& sim, const RunEnd& end, bool colour, int width = 0);

// The columns of the terminal a view written to the descriptor goes to; 0 when it is no terminal
// or does not say.
int view_width(int fd);

// Whether a view written to the descriptor is drawn in colour: it is a terminal, and NO_COLOR is
// not set (or set to nothing), as that convention has it.
bool view_in_colour(int fd);

}  // namespace uncool::sim
