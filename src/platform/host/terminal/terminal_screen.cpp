#include "platform/host/terminal/terminal_screen.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

namespace {

constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kClearAll[] = "\x1b[H\x1b[2J";
constexpr char kEraseToEndOfLine[] = "\x1b[K";
constexpr char kResetScrollRegion[] = "\x1b[r";  // also homes the cursor
// The xterm sequences, which also save and restore the shell's cursor; the alternate screen
// starts blank.
constexpr char kEnterAlternateScreen[] = "\x1b[?1049h";
constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";

// Whether the terminal belongs to another process group than this one: a job in the background.
// A descriptor that is no terminal has no job control to respect.
bool in_background(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground >= 0 && foreground != ::getpgrp();
}

// The settings given back even from the background, where the change would otherwise stop the
// process (SIGTTOU): held off for exactly this call.
void give_back_settings(int fd, const termios& settings) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &stop, &previous);
  retrying_interrupted([&] { return ::tcsetattr(fd, TCSANOW, &settings); });
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool is_terminal_device(int fd, dev_t device) {
  struct stat info;
  return ::isatty(fd) && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device;
}

// Output that Ctrl-S stopped is started again by clearing IXON (the kernel's answer to tcflow's
// TCOON starts only output that tcflow itself stopped). IXON is set again at once, which leaves
// output started: the terminal is never left without it for longer than those two calls, should
// the process be killed.
void start_output(int fd) {
  termios settings;
  if (::tcgetattr(fd, &settings) != 0 || (settings.c_iflag & IXON) == 0) return;
  termios started = settings;
  started.c_iflag &= ~static_cast<tcflag_t>(IXON);
  retrying_interrupted([&] { return ::tcsetattr(fd, TCSANOW, &started); });
  retrying_interrupted([&] { return ::tcsetattr(fd, TCSANOW, &settings); });
}

// The waits of a screen write, which gives up also where the terminal was given back during the
// wait (a stop: what the write still held was drawn for the terminal as it was, which is drawn
// anew once taken again) and where the process is now in the background, which it never draws
// from.
class ScreenWriteWaits final : public HostWaits {
 public:
  ScreenWriteWaits(HostWaits& waits, const unsigned& give_backs)
      : waits_(waits), give_backs_(give_backs), give_backs_before_(give_backs) {}

  bool wait_until_ready(int fd, short events) override {
    return waits_.wait_until_ready(fd, events) && goes_on(fd);
  }
  bool wait_a_tick() override { return waits_.wait_a_tick(); }
  bool ending() const override { return waits_.ending(); }

 private:
  bool goes_on(int fd) const { return give_backs_ == give_backs_before_ && !in_background(fd); }

  HostWaits& waits_;
  const unsigned& give_backs_;
  const unsigned give_backs_before_;
};

std::string move_to(size_t row, size_t column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

TerminalScreen::TerminalScreen(UniqueFd terminal, TerminalUse use, HostWaits* waits)
    : terminal_(std::move(terminal)), use_(use), waits_(waits) {
  for (Row& row : page_) row.fill(' ');
  for (Row& row : shown_) row.fill(' ');
}

// Taken only from the foreground, at the first output: a stop asked for before then finds
// nothing held.
bool TerminalScreen::take_terminal() {
  if (held_) return true;
  if (ended_) return false;
  refused_ = in_background(terminal_.get());
  if (refused_) return false;
  held_ = true;
  termios settings;
  if (::tcgetattr(terminal_.get(), &settings) == 0) {
    found_ = settings;
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    retrying_interrupted([&] { return ::tcsetattr(terminal_.get(), TCSANOW, &settings); });
  }
  if (use_.alternate_screen) {
    pending_ += kEnterAlternateScreen;
    on_alternate_ = true;
    known_.fill(false);
  }
  return true;
}

void TerminalScreen::release_terminal() {
  if (found_) give_back_settings(terminal_.get(), *found_);
  found_.reset();
  held_ = false;
  on_alternate_ = false;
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
  // A table typed here is typed where the cursor stands: it stays shown, whatever the program asks.
  visibility_ = use_.table_typed ? CursorVisibility::kShown : visibility;
}

void TerminalScreen::flush() {
  // Held back whole, written rows and all, until the terminal can be taken.
  if (!take_terminal()) return;
  // Hidden before drawing, shown only once the cursor has reached its place.
  if (visibility_ == CursorVisibility::kHidden &&
      (shown_visibility_ != visibility_ || cursor_unsure_)) {
    pending_ += kHideCursor;
    shown_visibility_ = visibility_;
    cursor_unsure_ = false;
  }
  if (clears_whole_terminal()) {
    pending_ += kClearAll;
    typed_.clear();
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
  if (visibility_ == CursorVisibility::kShown &&
      (shown_visibility_ != visibility_ || cursor_unsure_)) {
    pending_ += kShowCursor;
    shown_visibility_ = visibility_;
    cursor_unsure_ = false;
  }
  send();
}

void TerminalScreen::finish() {
  if (ended_) return;
  // Drawn on the shell's screen only when held without an alternate screen; else the page's
  // text is written there again, so that a report stays as the last thing shown.
  const bool drawn_on_shell_screen = held_ && !on_alternate_;
  give_back_terminal();
  ended_ = true;
  visibility_ = CursorVisibility::kShown;
  if (drawn_on_shell_screen) return;
  // A run that a signal ended writes no report, and so nothing of its page there.
  if (waits_ != nullptr && waits_->ending()) return;
  pending_ += page_text();
  send();
}

// For a stop: what the terminal does not take at once is dropped rather than waited for, so that
// a terminal whose output is stopped (Ctrl-S) cannot hold up the stop.
void TerminalScreen::give_back() {
  const bool writes_wait = std::exchange(writes_wait_, false);
  give_back_terminal();
  writes_wait_ = writes_wait;
}

void TerminalScreen::give_back_terminal() {
  if (!held_) return;
  ++give_backs_;
  flush();
  if (drawn_ && cursor_column_ != 0 && !on_alternate_) pending_ += "\r\n";
  drawn_ = false;
  if (shown_visibility_ == CursorVisibility::kHidden || cursor_unsure_) {
    pending_ += kShowCursor;
    shown_visibility_ = CursorVisibility::kShown;
    cursor_unsure_ = false;
  }
  if (on_alternate_) pending_ += kLeaveAlternateScreen;
  send_give_back();
  release_terminal();
}

// The sequences go at once where the terminal takes them. Where it does not, its output may have
// been stopped with Ctrl-S, and dropping them would leave the shell on the alternate screen with
// no cursor; waiting for Ctrl-Q would hold up an end or a stop that a signal asked for. So, from
// the foreground, output is started again (`start_output`). The wait for room is bounded: a
// terminal that still takes nothing loses the sequences rather than keep the program.
void TerminalScreen::send_give_back() {
  if (pending_.empty()) return;
  const std::string out = std::move(pending_);
  pending_.clear();
  const int fd = terminal_.get();
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  TransferOutcome sent = write_fully(fd, bytes);
  if (sent.error_number != EAGAIN || in_background(fd)) return;
  start_output(fd);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveBackPatienceMs);
  for (;;) {
    bytes = bytes.subspan(sent.bytes);
    if (bytes.empty() || (sent.error_number != EAGAIN && sent.error_number != 0)) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, static_cast<int>(left.count()));  // a signal only makes it look again
    sent = write_fully(fd, bytes);
  }
}

void TerminalScreen::take_if_foreground() {
  if (awaits_foreground()) flush();
}

// The page drawn anew, and the lines typed so far echoed again where they were, so that the
// terminal shows what it showed before the stop.
void TerminalScreen::take_again() {
  if (held_ || ended_) return;
  const std::string typed = std::move(typed_);
  typed_.clear();
  known_.fill(false);
  written_.fill(true);
  cursor_placed_ = false;
  flush();
  if (!held_ || typed.empty()) return;
  pending_ += move_to(typed_row_, typed_column_) + typed;
  typed_ = typed;
  known_.fill(false);
  cursor_placed_ = false;
  send();
}

bool TerminalScreen::holds_back_reads(int fd) const {
  return use_.table_typed && !ended_ && in_background(terminal_.get()) &&
         is_terminal_device(fd, use_.table_device);
}

// The terminal echoed the line as it was typed, from where its cursor stood, its line end as one.
void TerminalScreen::after_read(int fd, std::span<uint8_t> bytes) {
  if (!use_.table_typed || bytes.empty() || !is_terminal_device(fd, use_.table_device)) return;
  if (typed_.empty()) {
    typed_row_ = cursor_row_;
    typed_column_ = cursor_column_;
  }
  for (const uint8_t byte : bytes) {
    if (byte == '\n') typed_ += '\r';
    typed_ += static_cast<char>(byte);
  }
  // What the terminal now shows is the typed text; the page is drawn anew where it is next written.
  known_.fill(false);
  cursor_placed_ = false;
}

// The page's rows from its first text to its last, each without its trailing blanks and ended
// as a line; nothing for a blank page.
std::string TerminalScreen::page_text() const {
  auto text_end = [](const Row& row) {
    size_t end = kColumns;
    while (end > 0 && row[end - 1] == ' ') --end;
    return end;
  };
  size_t first = 0;
  while (first < kRows && text_end(page_[first]) == 0) ++first;
  size_t last = kRows;
  while (last > first && text_end(page_[last - 1]) == 0) --last;
  std::string text;
  for (size_t row = first; row < last; ++row) {
    text.append(page_[row].begin(),
                page_[row].begin() + static_cast<std::ptrdiff_t>(text_end(page_[row])));
    text += "\r\n";
  }
  return text;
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
  const std::string out = std::move(pending_);
  pending_.clear();
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  // A terminal that has gone away takes nothing more; the program goes on without it.
  // Output dropped may have held the cursor's showing or hiding: it is sent again.
  if (!writes_wait_) {
    // For a stop, also one carried out in the wait of a write: what the terminal does not take at
    // once is dropped, so that output the terminal has stopped cannot hold the stop up.
    if (write_fully(terminal_.get(), bytes).bytes < bytes.size()) draw_anew();
    return;
  }
  // Drawn only from the foreground (the page's text after the end goes where the process is):
  // held as the terminal is, the page is drawn anew at the next flush there.
  if (!ended_ && in_background(terminal_.get())) {
    draw_anew();
    return;
  }
  writes_wait_ = false;
  // Until the write has gone whole, a give-back in its wait cannot know whether the cursor's
  // showing or hiding in it went: it shows the cursor all the same.
  const bool was_unsure = std::exchange(cursor_unsure_, true);
  const unsigned give_backs = give_backs_;
  bool whole;
  if (waits_ != nullptr) {
    ScreenWriteWaits waits(*waits_, give_backs_);
    whole = write_fully(terminal_.get(), bytes, &waits).bytes == bytes.size();
  } else {
    whole = write_fully(terminal_.get(), bytes).bytes == bytes.size();
  }
  if (whole) cursor_unsure_ = was_unsure;
  // Given up on a signal or in the background: what the terminal shows is not known. Where the
  // terminal was given back meanwhile, taking it again has drawn the page anew.
  if (!whole && give_backs == give_backs_) draw_anew();
  writes_wait_ = true;
}

// Output was dropped: the terminal may show any part of it, the cursor shown or hidden.
void TerminalScreen::draw_anew() {
  known_.fill(false);
  written_.fill(true);
  cursor_placed_ = false;
  cursor_unsure_ = true;
}

}  // namespace uncool::host
