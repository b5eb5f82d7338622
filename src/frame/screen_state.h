#pragma once

#include <cstdint>

namespace uncool {

// Display adapter flags of the display profile.
namespace adapter {
inline constexpr uint8_t kMonochrome = 0x01;
inline constexpr uint8_t kColourGraphics = 0x02;
inline constexpr uint8_t kEnhancedMonochrome = 0x04;
inline constexpr uint8_t kEnhancedColour = 0x08;
inline constexpr uint8_t kMcgaOrVga = 0x10;
inline constexpr uint8_t kHercules = 0x20;
inline constexpr uint8_t kHerculesInColor = 0x40;
}  // namespace adapter

// The display adapter as start-up found it; never changed afterwards.
struct DisplayProfile {
  uint8_t adapters = 0;
  uint8_t enhanced_memory_code = 0;
  bool snow_avoidance = false;
  // The adapter answered the enhanced adapter's or the display-combination query, so bit 7 of
  // its mode byte says that the latest mode set kept the display memory; detection, the record
  // and the restore all read the mode in force by this one rule.
  bool mode_byte_has_memory_kept_bit = false;
};

// The frame's record of the display, through which everything it writes on the screen goes.
struct ScreenState {
  uint8_t start_video_mode = 0;    // the mode byte as read at start-up, given back at the end
  uint8_t start_cursor_start = 0;  // with its hidden bit as found
  uint8_t start_cursor_end = 0;
  uint8_t video_mode = 0;  // the mode in force, without the memory-kept bit
  uint8_t active_page = 0;
  uint8_t visible_page = 0;
  uint8_t row = 1;  // text position, from 1
  uint8_t column = 1;
  uint8_t attribute = 7;
  uint8_t columns = 80;
  uint8_t rows = 25;
  uint8_t cursor_start = 0;  // the shape given to the BIOS
  uint8_t cursor_end = 0;
};

}  // namespace uncool
