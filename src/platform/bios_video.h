#pragma once

#include <array>
#include <cstdint>

namespace uncool::platform {

// 10h/0Fh.
struct VideoModeInfo {
  uint8_t mode = 0;
  uint8_t columns = 0;
  uint8_t active_page = 0;
};

// Bit 5 of the cursor shape's start line: the cursor is hidden while it is set.
inline constexpr uint8_t kCursorHiddenBit = 0x20;

// 10h/03h: the position of a page's cursor (from 0) and the cursor shape.
struct CursorInfo {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t start_line = 0;  // bit 5 set: hidden
  uint8_t end_line = 0;
};

// 10h/12h with BL = 10h: the registers as the adapter leaves them. Without an enhanced adapter the
// call returns them unchanged (BL still 10h).
struct EnhancedAdapterAnswer {
  uint8_t display_kind = 0;    // BH: 0 colour, 1 monochrome
  uint8_t memory_code = 0x10;  // BL
  uint8_t switch_setting = 0;  // CL
};

// 10h/1Ah with AL = 00h: AL is 1Ah when the call is supported, BL the active display code.
struct DisplayCombinationAnswer {
  uint8_t al = 0;
  uint8_t active_display = 0;
};

// A text window for scrolling, rows and columns from 0, inclusive.
struct TextWindow {
  uint8_t top = 0;
  uint8_t left = 0;
  uint8_t bottom = 24;
  uint8_t right = 79;
};

// Palette registers 0 to 15 and the border.
using Palette = std::array<uint8_t, 17>;

// The BIOS video services with the display hardware that the frame reaches directly: the text
// pages' memory, the adapter's status register and the ROM mark. Abstract so that the frame draws
// on a simulated adapter and on the host's terminal alike.
class BiosVideo {
 public:
  virtual ~BiosVideo() = default;

  virtual VideoModeInfo get_video_mode() = 0;  // 0Fh
  // 00h: the display is in that mode and cleared.
  virtual void set_video_mode(uint8_t mode) = 0;
  // 01h: start line with its hidden bit (bit 5), end line.
  virtual void set_cursor_shape(uint8_t start_line, uint8_t end_line) = 0;
  // 02h: rows and columns from 0.
  virtual void set_cursor_position(uint8_t page, uint8_t row, uint8_t column) = 0;
  virtual CursorInfo read_cursor(uint8_t page) = 0;  // 03h
  // 06h with one line: the window moves up a line, its new bottom line blank in the attribute.
  virtual void scroll_up(uint8_t page, TextWindow window, uint8_t fill_attribute) = 0;
  virtual void set_palette(const Palette& registers) = 0;  // 10h/02h
  virtual EnhancedAdapterAnswer enhanced_adapter_information() = 0;
  virtual DisplayCombinationAnswer display_combination() = 0;

  // Display memory of a text page: one cell, character and attribute (rows and columns from 0).
  virtual void write_cell(uint8_t page, uint8_t row, uint8_t column, uint8_t character,
                          uint8_t attribute) = 0;
  // The adapter's status register (3BAh monochrome, 3DAh colour).
  virtual uint8_t read_status_register(uint16_t port) = 0;
  // The six bytes at F000:FFEA.
  virtual std::array<uint8_t, 6> rom_mark() = 0;
};

}  // namespace uncool::platform
