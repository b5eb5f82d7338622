#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "support/read_until_end.h"

namespace uncool::host::testing {

// A pseudo-terminal pair the test makes for itself: the test plays the peer on the master side,
// the program under test opens the slave by name. The test keeps the slave open as well, so the
// pair outlives the program's close and its settings can be read afterwards. The slave starts as
// a raw line, so bytes the peer sends before the program opens it arrive untouched, unless it is
// asked for as a new pseudo-terminal comes, cooked: lines edited, each CR made an LF, echoed.
class PseudoTerminal {
 public:
  enum class Line { kRaw, kCooked };

  // Nothing when no pseudo-terminal can be had here.
  static std::optional<PseudoTerminal> make(Line line = Line::kRaw) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return std::nullopt;
    PseudoTerminal pair(master);
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::nullopt;
    char name[256];
    if (::ptsname_r(master, name, sizeof name) != 0) return std::nullopt;
    pair.slave_name_ = name;
    pair.slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pair.slave_ < 0) return std::nullopt;
    if (line == Line::kCooked) return pair;
    termios raw{};
    if (::tcgetattr(pair.slave_, &raw) != 0) return std::nullopt;
    ::cfmakeraw(&raw);
    if (::tcsetattr(pair.slave_, TCSANOW, &raw) != 0) return std::nullopt;
    return pair;
  }

  PseudoTerminal(PseudoTerminal&& other) noexcept
      : master_(other.master_), slave_(other.slave_), slave_name_(std::move(other.slave_name_)) {
    other.master_ = other.slave_ = -1;
  }
  PseudoTerminal& operator=(PseudoTerminal&&) = delete;
  ~PseudoTerminal() {
    close_master();
    if (slave_ >= 0) ::close(slave_);
  }

  const std::string& slave_name() const { return slave_name_; }
  int slave() const { return slave_; }

  // The peer sends bytes.
  bool send(std::string_view bytes) const {
    return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // The terminal hands what the peer sends on a moment later; waits until the slave side holds
  // it (without taking it), so that a program started now finds it there.
  bool wait_until_held() const {
    pollfd ready{slave_, POLLIN, 0};
    return ::poll(&ready, 1, 5000) == 1;
  }
  // As wait_until_held, until the slave side holds at least `count` bytes: a test that needs
  // every byte sent to be there before the program opens the device waits for them all.
  bool wait_until_holding(int count) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      int waiting = 0;
      if (::ioctl(slave_, FIONREAD, &waiting) != 0) return false;
      if (waiting >= count) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Waits until the program has taken every byte sent: none is left in the slave's input.
  bool wait_until_taken() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      int waiting = 0;
      if (::ioctl(slave_, FIONREAD, &waiting) != 0) return false;
      if (waiting == 0) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // What reached the peer so far, without waiting.
  std::string received() const {
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    std::string all = uncool::testing::read_until_end(master_);
    ::fcntl(master_, F_SETFL, flags);
    return all;
  }
  // The peer goes away: the slave side hangs up.
  void close_master() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  termios slave_settings() const {
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return settings;
  }

 private:
  explicit PseudoTerminal(int master) : master_(master) {}

  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
};

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::string_view(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string_view(reinterpret_cast<const char*>(b.c_cc), NCCS) &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

}  // namespace uncool::host::testing
