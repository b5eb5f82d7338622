#include "platform/host/terminal/teletype_screen.h"

#include <string>

#include "platform/host/descriptors/descriptor_not_blocking.h"
#include "platform/host/descriptors/fd_transfer.h"

namespace uncool::host {

TeletypeScreen::TeletypeScreen(int fd, HostWaits* waits)
    : fd_(fd), waits_(waits), own_looked_for_(waits == nullptr) {}

TeletypeScreen::~TeletypeScreen() { finish(); }

void TeletypeScreen::write_cell(uint8_t row, uint8_t column, uint8_t character) {
  if (row >= kRows || column >= kColumns) return;
  const char shown = shown_character(character);
  const bool continues = line_open_ && row == printed_row_ && column == next_column_;
  if (shown == ' ' && !continues) return;

  if (line_open_ && (row != printed_row_ || column < next_column_)) {
    pending_ += '\n';
    line_open_ = false;
  }
  if (!line_open_) {
    printed_row_ = row;
    next_column_ = 0;
  }
  pending_.append(static_cast<size_t>(column - next_column_), ' ');
  pending_ += shown;
  next_column_ = column + 1;
  line_open_ = true;
  if (pending_.size() >= kFlushBytes) flush();
}

// A printed line cannot be taken back.
void TeletypeScreen::clear() {}

void TeletypeScreen::scroll_up(platform::TextWindow window) {
  // Only whole rows carry the printed line along; it leaves the page at the window's top.
  if (window.left != 0 || window.right < kColumns - 1) return;
  if (printed_row_ == kNoRow || printed_row_ < window.top || printed_row_ > window.bottom) return;
  printed_row_ = printed_row_ == window.top ? kNoRow : printed_row_ - 1;
  flush();
}

void TeletypeScreen::set_cursor(uint8_t, uint8_t, CursorVisibility) {}

void TeletypeScreen::flush() {
  if (pending_.empty()) return;
  // Looked for at the first write, not at start: most runs write nothing here.
  if (!own_looked_for_) {
    own_looked_for_ = true;
    own_ = own_descriptor_not_blocking(fd_);
    if (own_.valid()) fd_ = own_.get();
  }
  const std::string out = std::move(pending_);
  pending_.clear();
  write_fully(fd_, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()), waits_);
}

void TeletypeScreen::finish() {
  if (line_open_) pending_ += '\n';
  line_open_ = false;
  printed_row_ = kNoRow;
  flush();
}

}  // namespace uncool::host
