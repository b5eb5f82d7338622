#include "uncool_pc/check/check_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace uncool::sim {
namespace {

// Often enough to be seen to move, seldom enough to cost nothing beside the runs.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// Back to the line's start, and the line cleared to its end.
constexpr char kErase[] = "\r\x1b[K";

}  // namespace

CheckProgress::CheckProgress(int descriptor, size_t total) : total_(total) {
  if (descriptor >= 0 && total > 1 && ::isatty(descriptor) == 1) descriptor_ = descriptor;
}

void CheckProgress::show(size_t done) {
  if (descriptor_ < 0 || done >= total_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_drawn_ < kRedrawEvery) return;
  last_drawn_ = now;
  std::string line =
      "checking: " + std::to_string(done) + " of " + std::to_string(total_) + " scenarios done";
  // Within the terminal's width, so that it never wraps onto a line the CR cannot reach.
  winsize size{};
  if (::ioctl(descriptor_, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
      line.size() >= size.ws_col) {
    line.resize(size.ws_col - 1u);
  }
  write(kErase + line);
  drawn_ = true;
}

void CheckProgress::hide() {
  if (!drawn_) return;
  write(kErase);
  drawn_ = false;
}

void CheckProgress::write(const std::string& text) {
  // A terminal that refuses the line loses only the progress: the check goes on as it would.
  for (size_t at = 0; at < text.size();) {
    const ssize_t wrote = ::write(descriptor_, text.data() + at, text.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    at += static_cast<size_t>(wrote);
  }
}

}  // namespace uncool::sim
