#pragma once

#include <cstdint>

#include "frame/run_time.h"

namespace uncool {

// Fills the display profile from the video mode in force and the environment overrides.
void detect_display(RunTime& run_time);
// Records the display as found, sets the text attribute 7 and hides the cursor.
void record_display(RunTime& run_time);
// Selects the text mode for a screen mode; the form without colour and page arguments. Raises 5
// when the adapter cannot show the mode it chooses.
void set_text_screen(RunTime& run_time, int16_t screen_mode);
// Blanks every row of the active page in the text attribute; text position to the top left.
void clear_screen(RunTime& run_time);
// Puts back the palette, the cursor and the start video mode.
void restore_display(RunTime& run_time);

}  // namespace uncool
