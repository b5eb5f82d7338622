#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <optional>
#include <span>
#include <string>

#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/process/waits.h"
#include "platform/host/terminal/screen.h"

namespace uncool::host {

// What the terminal offers and what the run asks of it.
struct TerminalUse {
  // Draw on the terminal's alternate screen (its description has one), which gives the shell's
  // screen back unchanged.
  bool alternate_screen = false;
  // The table is typed at this terminal, which echoes it: the cursor stays shown for the typing,
  // and the lines typed are shown again when the page is drawn anew after a stop.
  bool table_typed = false;
  // The terminal device the table is typed at (its st_rdev), which /dev/tty does not name.
  dev_t table_device = 0;
};

// Text page 0 on a terminal that understands ANSI escapes, in the terminal's top 25 rows. A shadow
// of the page is kept; at each flush the rows written since the last one are redrawn where they
// differ from what the terminal shows. Rows never written keep what the terminal had (the shell's
// text). A page written whole over such text, or left blank, clears the whole terminal first.
// The terminal is taken at the first output, and only while the process group is the terminal's
// foreground group: a run in the background holds its output back until it is brought to the
// foreground (the waits and file calls look for that each tick, `take_if_foreground`), and its
// settings are never touched from there. Taken, it is drawn on the alternate
// screen where the terminal has one; and control keys are not echoed: Ctrl-C as "^C" would land
// on the page, which is not drawn again, and stay on the shell's line after the end. Other keys
// echo as before, so that a table typed at the terminal can be seen, each line on its own row;
// with `table_typed`, the lines read so far are echoed again where the page is drawn anew after a
// stop, and no read of the table is made from the background (`holds_back_reads`). At the end the
// cursor is shown again and the alternate screen left; the page's text (a report) is then written
// again on the shell's screen, unless the page was drawn there, where a line end follows when the
// cursor is not in the first column so that the shell's prompt starts on a new line. The terminal's
// settings as found come back at the end. With `waits`, every write waits as the file calls do, and
// gives up (the output dropped) on an ending signal; so too where a stop gave the terminal back
// during its wait, the rest being drawn anew once it is taken again, and in the background: the
// program draws on the terminal only while it is the foreground job. A run that a signal ended
// writes nothing of its page on the shell's screen. The give-back's own sequences (the cursor
// shown, the alternate screen left) are never dropped for a terminal whose output is stopped
// (Ctrl-S): from the foreground its output is started again, as the terminal itself does when
// Ctrl-C or Ctrl-Z is typed, and they are written, waiting no longer than `kGiveBackPatienceMs`.
class TerminalScreen final : public HostScreen {
 public:
  // The descriptor is best opened not to block, so that an ending signal can always end a write.
  explicit TerminalScreen(UniqueFd terminal, TerminalUse use = {}, HostWaits* waits = nullptr);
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
  bool awaits_foreground() const override { return refused_ && !held_ && !ended_; }
  void take_if_foreground() override;
  bool holds_back_reads(int fd) const override;
  void after_read(int fd, std::span<uint8_t> bytes) override;

  // How long the give-back's sequences may wait for the terminal to take them.
  static constexpr int kGiveBackPatienceMs = 500;

 private:
  using Row = std::array<char, kColumns>;

  bool clears_whole_terminal() const;
  bool needs_drawing(size_t row) const;
  void render_row(size_t row);
  void send();
  void draw_anew();
  void send_give_back();
  bool take_terminal();
  void release_terminal();
  void give_back_terminal();
  std::string page_text() const;

  UniqueFd terminal_;
  TerminalUse use_;
  HostWaits* waits_;
  bool held_ = false;          // taken: settings changed, drawing on it
  bool on_alternate_ = false;  // the alternate screen entered
  bool ended_ = false;         // finished: never taken again
  bool refused_ = false;       // not taken, the process being in the background
  // False inside a write (a stop may come in its wait) and while given back for a stop: a write
  // then takes only what goes at once.
  bool writes_wait_ = true;
  unsigned give_backs_ = 0;  // how often the terminal was given back: a write's wait sees a stop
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
  // Output was dropped: the terminal's cursor may be shown or hidden.
  bool cursor_unsure_ = false;
  // The lines read of a table typed here since the terminal was last cleared, as it echoed them,
  // and where the echo started.
  std::string typed_;
  uint8_t typed_row_ = 0;
  uint8_t typed_column_ = 0;
  std::string pending_;
};

}  // namespace uncool::host
