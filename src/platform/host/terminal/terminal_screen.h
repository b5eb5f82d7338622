#pragma once

#include <termios.h>

#include <array>
#include <optional>
#include <string>

#include "platform/host/terminal/screen.h"
#include "platform/host/unique_fd.h"

namespace uncool::host {

// Text page 0 on a terminal that understands ANSI escapes, in the terminal's top 25 rows. A shadow
// of the page is kept; at each flush the rows written since the last one are redrawn where they
// differ from what the terminal shows. Rows never written keep what the terminal had (the shell's
// text). A page written whole over such text, or left blank, clears the whole terminal first. At
// the end the cursor is shown again, and when it is not in the first column a line end follows so
// that the shell's prompt starts on a new line. While the program holds the terminal, control
// keys are not echoed: Ctrl-C as "^C" would land on the page, which is not drawn again, and stay
// on the shell's line after the end. Other keys echo as before, so that a table typed at the
// terminal can be seen. The terminal's settings as found come back at the end.
class TerminalScreen final : public HostScreen {
 public:
  explicit TerminalScreen(UniqueFd terminal);
  ~TerminalScreen() override;

  void write_cell(uint8_t row, uint8_t column, uint8_t character) override;
  void clear() override;
  void scroll_up(platform::TextWindow window) override;
  void set_cursor(uint8_t row, uint8_t column, CursorVisibility visibility) override;
  void flush() override;
  void finish() override;
  bool holds_terminal() const override { return true; }
  // The page as at the end, the cursor shown and the settings back, but the page and the cursor's
  // hiding kept for `take_again`, which draws the whole page anew over what the shell wrote.
  void give_back() override;
  void take_again() override;

 private:
  using Row = std::array<char, kColumns>;

  bool clears_whole_terminal() const;
  bool needs_drawing(size_t row) const;
  void render_row(size_t row);
  void send();
  void hold_terminal();
  void release_terminal();

  UniqueFd terminal_;
  std::optional<termios> found_;  // the terminal's settings while they are changed
  std::array<Row, kRows> page_;
  std::array<Row, kRows> shown_;       // what the terminal shows, where `known_`
  std::array<bool, kRows> known_{};    // the terminal's rows start unknown: the shell's text
  std::array<bool, kRows> written_{};  // rows written since the last flush
  uint8_t cursor_row_ = 0;
  uint8_t cursor_column_ = 0;
  CursorVisibility visibility_ = CursorVisibility::kShown;
  CursorVisibility shown_visibility_ = CursorVisibility::kShown;
  bool drawn_ = false;         // something was sent since the last end of line
  bool cursor_placed_ = true;  // the terminal's cursor stands where `cursor_row_` says
  std::string pending_;
};

}  // namespace uncool::host
