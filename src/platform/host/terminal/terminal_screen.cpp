#include "platform/host/terminal/terminal_screen.h"

#include <algorithm>
#include <utility>

#include "platform/host/fd_transfer.h"
#include "platform/host/interrupt_retrying.h"

namespace uncool::host {

namespace {

constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kClearAll[] = "\x1b[H\x1b[2J";
constexpr char kEraseToEndOfLine[] = "\x1b[K";
constexpr char kResetScrollRegion[] = "\x1b[r";  // also homes the cursor

std::string move_to(size_t row, size_t column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

TerminalScreen::TerminalScreen(UniqueFd terminal) : terminal_(std::move(terminal)) {
  for (Row& row : page_) row.fill(' ');
  for (Row& row : shown_) row.fill(' ');
  hold_terminal();
}

void TerminalScreen::hold_terminal() {
  termios settings;
  if (found_ || ::tcgetattr(terminal_.get(), &settings) != 0) return;
  found_ = settings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  retrying_interrupted([&] { return ::tcsetattr(terminal_.get(), TCSANOW, &settings); });
}

void TerminalScreen::release_terminal() {
  if (!found_) return;
  retrying_interrupted([&] { return ::tcsetattr(terminal_.get(), TCSANOW, &*found_); });
  found_.reset();
}

TerminalScreen::~TerminalScreen() { finish(); }

void TerminalScreen::write_cell(uint8_t row, uint8_t column, uint8_t character) {
  if (row >= kRows || column >= kColumns) return;
  page_[row][column] = shown_character(character);
  written_[row] = true;
}

void TerminalScreen::clear() {
  for (Row& row : page_) row.fill(' ');
  written_.fill(true);
}

void TerminalScreen::scroll_up(platform::TextWindow window) {
  const size_t top = window.top;
  const size_t bottom = std::min<size_t>(window.bottom, kRows - 1);
  const size_t left = window.left;
  const size_t right = std::min<size_t>(window.right, kColumns - 1);
  if (top > bottom || left > right) return;

  // The terminal must show the page as it stands before it is moved.
  flush();
  for (size_t row = top; row <= bottom; ++row) {
    for (size_t column = left; column <= right; ++column) {
      page_[row][column] = row < bottom ? page_[row + 1][column] : ' ';
    }
    written_[row] = true;
  }
  if (left == 0 && right == kColumns - 1) {
    // Whole rows: the terminal scrolls them itself inside a scroll region, reset at once.
    pending_ += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
    pending_ += move_to(bottom, 0) + "\n" + kResetScrollRegion;
    for (size_t row = top; row < bottom; ++row) {
      shown_[row] = shown_[row + 1];
      known_[row] = known_[row + 1];
    }
    shown_[bottom].fill(' ');
    known_[bottom] = true;
    cursor_placed_ = false;
    drawn_ = true;
  }
  // Part of a row's width: the rows are redrawn.
  flush();
}

void TerminalScreen::set_cursor(uint8_t row, uint8_t column, CursorVisibility visibility) {
  if (row != cursor_row_ || column != cursor_column_) cursor_placed_ = false;
  cursor_row_ = row;
  cursor_column_ = column;
  visibility_ = visibility;
}

void TerminalScreen::flush() {
  // Hidden before drawing, shown only once the cursor has reached its place.
  if (visibility_ == CursorVisibility::kHidden && shown_visibility_ != visibility_) {
    pending_ += kHideCursor;
    shown_visibility_ = visibility_;
  }
  if (clears_whole_terminal()) {
    pending_ += kClearAll;
    for (Row& row : shown_) row.fill(' ');
    known_.fill(true);
    cursor_placed_ = false;
    drawn_ = true;
  }
  for (size_t row = 0; row < kRows; ++row) {
    if (needs_drawing(row)) {
      render_row(row);
      cursor_placed_ = false;
    }
    written_[row] = false;
  }
  if (!cursor_placed_) {
    pending_ += move_to(cursor_row_, cursor_column_);
    cursor_placed_ = true;
    drawn_ = true;
  }
  if (visibility_ == CursorVisibility::kShown && shown_visibility_ != visibility_) {
    pending_ += kShowCursor;
    shown_visibility_ = visibility_;
  }
  send();
}

void TerminalScreen::finish() {
  give_back();
  visibility_ = CursorVisibility::kShown;
}

void TerminalScreen::give_back() {
  flush();
  if (drawn_ && cursor_column_ != 0) pending_ += "\r\n";
  drawn_ = false;
  if (shown_visibility_ == CursorVisibility::kHidden) {
    pending_ += kShowCursor;
    shown_visibility_ = CursorVisibility::kShown;
  }
  send();
  release_terminal();
}

void TerminalScreen::take_again() {
  hold_terminal();
  known_.fill(false);
  written_.fill(true);
  cursor_placed_ = false;
  flush();
}

// When the whole page has been written and the terminal still shows text the shadow does not
// know, or the page has become blank: clearing is then both shorter and complete.
bool TerminalScreen::clears_whole_terminal() const {
  auto all = [](const auto& range, auto test) {
    return std::all_of(range.begin(), range.end(), test);
  };
  if (!all(written_, [](bool written) { return written; })) return false;
  if (!all(known_, [](bool known) { return known; })) return true;
  const bool blank =
      all(page_, [&](const Row& row) { return all(row, [](char c) { return c == ' '; }); });
  return blank && shown_ != page_;
}

bool TerminalScreen::needs_drawing(size_t row) const {
  return written_[row] && (!known_[row] || shown_[row] != page_[row]);
}

// Draws a row from its first changed column; blanks after its last text are erased, not written.
void TerminalScreen::render_row(size_t row) {
  const Row& want = page_[row];
  size_t first = 0;
  if (known_[row]) {
    while (first < kColumns && shown_[row][first] == want[first]) ++first;
  }
  size_t end = kColumns;  // one past the last text
  while (end > 0 && want[end - 1] == ' ') --end;
  pending_ += move_to(row, first);
  if (end > first) {
    pending_.append(want.begin() + static_cast<std::ptrdiff_t>(first),
                    want.begin() + static_cast<std::ptrdiff_t>(end));
  }
  const size_t erase_from = std::max(first, end);
  const bool stale_text =
      !known_[row] || std::any_of(shown_[row].begin() + static_cast<std::ptrdiff_t>(erase_from),
                                  shown_[row].end(), [](char c) { return c != ' '; });
  if (stale_text) pending_ += kEraseToEndOfLine;
  shown_[row] = want;
  known_[row] = true;
  drawn_ = true;
}

void TerminalScreen::send() {
  if (pending_.empty()) return;
  // A terminal that has gone away takes nothing more; the program goes on without it.
  write_fully(terminal_.get(), pending_);
  pending_.clear();
}

}  // namespace uncool::host
