#pragma once

#include <string>

#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/process/waits.h"
#include "platform/host/terminal/screen.h"

namespace uncool::host {

// Text page 0 without a terminal: the cells written are printed as a teletype would, on the
// descriptor given (standard error), and nothing is cleared. A cell is printed when it is not
// blank, or when it continues the text just printed on the same row at the next column; so
// blanks written over a blank page print nothing, while those inside and after a text do. A
// write on another row first ends the printed line, and blanks fill up to a later column. At the
// end a line feed follows text left on the last printed line. With `waits`, every write waits as
// the file calls do and gives up (the output dropped) on an ending signal; a pipe or a device is
// then written through a descriptor of the screen's own that does not block, so that a full pipe
// cannot hold the program past such a signal.
class TeletypeScreen final : public HostScreen {
 public:
  // The descriptor is borrowed, not closed.
  explicit TeletypeScreen(int fd, HostWaits* waits = nullptr);
  ~TeletypeScreen() override;

  void write_cell(uint8_t row, uint8_t column, uint8_t character) override;
  void clear() override;
  void scroll_up(platform::TextWindow window) override;
  void set_cursor(uint8_t row, uint8_t column, CursorVisibility visibility) override;
  void flush() override;
  void finish() override;

 private:
  static constexpr int kNoRow = -1;
  static constexpr size_t kFlushBytes = 4096;  // held back at most before it is printed

  int fd_;
  HostWaits* waits_;
  UniqueFd own_;              // the same pipe or device, not blocking, where it could be opened
  bool own_looked_for_;       // whether own_ has been opened, or needs none (no waits)
  bool line_open_ = false;    // text printed on the output line, not yet ended
  int printed_row_ = kNoRow;  // the page row that line stands for; kNoRow once scrolled off
  int next_column_ = 0;
  std::string pending_;
};

}  // namespace uncool::host
