#pragma once

#include <string>

#include "platform/sim/machine.h"
#include "uncool_pc/running/run_end.h"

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
// the whole fits 30 lines. Given a height, the view fits it with a line to spare for the prompt:
// blank rows are left out, then rows from the top, each run of them told in one line, but never
// the report's row or the cursor's. No line feed at the end.
// How a view is drawn: for a terminal (view_form), or plainly for a file.
struct ViewForm {
  bool colour = false;  // the cells in their attributes' colours, by ANSI escapes
  bool glyphs = false;  // every byte as its code page 437 glyph in UTF-8; else printable ASCII
  int width = 0;        // the terminal's columns; 0: no limit
  int height = 0;       // the terminal's lines; 0: no limit
};
std::string run_view(const SimMachine& sim, const RunEnd& end, const ViewForm& form = {});

// The lines of the view under the frame, without a line feed at the end.
std::string run_summary(const SimMachine& sim, const RunEnd& end);

// The form of a view written to the descriptor: on a terminal its width and height, colour unless
// NO_COLOR is set (to anything but nothing, as that convention has it), and glyphs when its
// locale's characters are UTF-8; plain for a file or a pipe.
ViewForm view_form(int fd);

}  // namespace uncool::sim
