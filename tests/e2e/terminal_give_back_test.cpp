// The terminal given back for a stop while it takes nothing: what the program does to its
// settings to start its output again lasts no longer than that, whatever ends the program then.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "support/host_test_files.h"
#include "support/launcher.h"
#include "support/process_status.h"

namespace uncool {
namespace {

using host::testing::TemporaryDirectory;
using testing::catches_signal;
using testing::eventually;
using testing::process_state;
using namespace std::chrono_literals;

constexpr auto kPatience = 20s;

// The system call the process sleeps in, as /proc shows it; empty when it cannot be seen. Unused
// where the machine has no poll system call (arm64, riscv64), as the test then skips.
[[maybe_unused]] std::string system_call(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  file >> number;
  return number;
}

// The master's input buffer is full with 4095 bytes (the line discipline's 4096, one kept free):
// from then on a write to the slave that finds no room never finds it later.
constexpr int kMasterInputFull = 4095;

// The program on a pseudo-terminal of its own, the foreground job of the session that has it as
// its controlling terminal, with the table on a FIFO that nobody writes; the test plays the
// terminal. As under a shell, the session's leader waits for the program, which runs in a process
// group of its own: a group whose parent is outside its session would be orphaned, and the
// system does not stop such a group for SIGTSTP.
class ProgramOnATerminal {
 public:
  bool start(const TemporaryDirectory& directory) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return false;
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) return false;
    const std::string fifo = directory / "in.fifo";
    if (::mkfifo(fifo.c_str(), 0600) != 0) return false;
    std::vector<std::string> words = testing::launched(UNCOOL_BINARY);
    words.push_back("in.fifo");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string path = "PATH=/usr/bin:/bin";
    std::string term = "TERM=xterm";
    std::string com1 = "UNCOOL_COM1=" + directory / "no-com1";
    std::string com2 = "UNCOOL_COM2=" + directory / "no-com2";
    char* environment[] = {path.data(), term.data(), com1.data(), com2.data(), nullptr};
    leader_ = ::fork();
    if (leader_ == 0) {
      ::setsid();
      if (::ioctl(slave_, TIOCSCTTY, 0) != 0) ::_exit(126);
      const pid_t program = ::fork();
      if (program == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(slave_, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        const pid_t self = ::getpid();
        if (::write(told[1], &self, sizeof self) != sizeof self) ::_exit(126);
        if (::chdir(directory.path().c_str()) != 0) ::_exit(126);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(slave_, fd);
        ::execve(argv[0], argv.data(), environment);
        ::_exit(127);
      }
      int status = 0;
      while (program > 0 && ::waitpid(program, &status, 0) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(told[1]);
    const bool told_pid = leader_ > 0 && ::read(told[0], &pid_, sizeof pid_) == sizeof pid_;
    ::close(told[0]);
    return told_pid;
  }
  ~ProgramOnATerminal() {
    if (leader_ > 0) ended();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  pid_t pid() const { return pid_; }
  termios settings() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  // Fills the terminal's output, which the test never reads, so that no write to it goes: the
  // master's input buffer fills a moment after the writes, which then take more.
  bool fill_output() const {
    const int fd = ::open(::ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    const bool full = eventually(
        [&] {
          while (::write(fd, block.data(), block.size()) > 0) {
          }
          int held = 0;
          return errno == EAGAIN && ::ioctl(master_, FIONREAD, &held) == 0 &&
                 held >= kMasterInputFull;
        },
        kPatience);
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return full;
  }
  // Once the program has ended; one still there (stopped, say) is killed first, which the
  // leader waits for.
  void ended() {
    if (process_state(pid_) != '?') ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(leader_, &status, 0) < 0 && errno == EINTR) {
    }
    leader_ = -1;
    pid_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t leader_ = -1;
  pid_t pid_ = -1;  // the program's
};

// A stop asked for from elsewhere (kill -TSTP) while the terminal takes nothing: the program gives
// it back, starting its output again by clearing IXON, and its sequences then wait half a second
// at most for room. IXON is set again at once, not after that wait, so that a kill during the
// wait leaves the terminal as it was found; and an ending signal during it ends the run instead
// of letting the program stop.
TEST(TerminalGiveBackTest, ASignalDuringTheGiveBacksWait) {
#ifndef SYS_poll
  GTEST_SKIP() << "no poll system call here to see the give-back's wait by";
#else
  struct Case {
    const char* name;
    int signal_number;
  };
  const Case cases[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}};
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  if (testing::launched("").size() > 1) GTEST_SKIP() << "an emulator's system calls are its own";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    ProgramOnATerminal program;
    if (!program.start(directory)) GTEST_SKIP() << "no pseudo-terminal can be had here";
    ASSERT_NE(program.settings().c_iflag & IXON, 0u);
    const pid_t pid = program.pid();
    // Drawn, and waiting for its table.
    ASSERT_TRUE(eventually(
        [&] {
          const termios now = program.settings();
          return catches_signal(pid, SIGTSTP) && process_state(pid) == 'S' &&
                 (now.c_lflag & ECHOCTL) == 0;
        },
        kPatience));
    if (system_call(pid).empty()) GTEST_SKIP() << "/proc does not show the program's system calls";
    ASSERT_TRUE(program.fill_output());
    const std::string poll_call = std::to_string(SYS_poll);
    // Each stop's give-back waits in poll(2), which nothing else of the program's calls; a stop
    // that the test did not see waiting there is continued and asked for again.
    bool seen = false;
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
      ::kill(pid, SIGTSTP);
      const auto until = std::chrono::steady_clock::now() + kPatience;
      while (!seen && process_state(pid) != 'T' && std::chrono::steady_clock::now() < until) {
        seen = system_call(pid) == poll_call;
      }
      if (seen) ::kill(pid, c.signal_number);
      if (!seen) {
        ASSERT_EQ(process_state(pid), 'T') << "in system call " << system_call(pid);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(eventually([&] { return process_state(pid) == 'S'; }, kPatience));
      }
    }
    ASSERT_TRUE(seen) << "the give-back's wait was never seen";
    EXPECT_TRUE(eventually(
        [&] {
          const char state = process_state(pid);
          return state == 'Z' || state == '?';
        },
        kPatience))
        << "not ended: " << process_state(pid);
    program.ended();
    EXPECT_NE(program.settings().c_iflag & IXON, 0u) << "ended with IXON cleared";
  }
#endif
}

}  // namespace
}  // namespace uncool
