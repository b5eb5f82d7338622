#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bios_video.h"
#include "platform/host/terminal/held_terminal.h"

namespace uncool::host {

enum class CursorVisibility : uint8_t { kShown, kHidden };

// What the host shows of text page 0, an 80 by 25 page of characters: a terminal, or a teletype
// when there is none. Output may be held back until `flush`.
class HostScreen : public HeldTerminal {
 public:
  static constexpr size_t kColumns = 80;
  static constexpr size_t kRows = 25;

  virtual ~HostScreen() = default;

  // Rows and columns from 0; a cell off the page is ignored.
  virtual void write_cell(uint8_t row, uint8_t column, uint8_t character) = 0;
  // The page becomes blank, as a mode change leaves it.
  virtual void clear() = 0;
  // The window moves up a line and its bottom line becomes blank.
  virtual void scroll_up(platform::TextWindow window) = 0;
  virtual void set_cursor(uint8_t row, uint8_t column, CursorVisibility visibility) = 0;
  // Everything held back reaches the host.
  virtual void flush() = 0;
  // The program's output is over: flushes and leaves the host's display ready for the shell.
  virtual void finish() = 0;
  // Whether the screen is a terminal that the program holds; only such a one is given back for a
  // stop, and taken again. The others do nothing for it.
  virtual bool holds_terminal() const { return false; }
  void give_back() override {}
  void take_again() override {}
};

// A cell's byte as the host shows it: printable ASCII as itself, NUL as a blank, the rest as "?".
inline char shown_character(uint8_t character) {
  if (character == 0) return ' ';
  if (character < 0x20 || character > 0x7E) return '?';
  return static_cast<char>(character);
}

}  // namespace uncool::host
