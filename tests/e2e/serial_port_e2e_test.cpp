// The built program reading "COM1:" from a pseudo-terminal that the test makes and plays the
// peer of. UNCOOL_COM1 names that terminal, or a missing path or a file; UNCOOL_COM2 always a
// missing path. No run can reach a real serial device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host_test_files.h"
#include "platform/host/pseudo_terminal.h"

namespace uncool {
namespace {

using host::testing::PseudoTerminal;
using host::testing::read_file;
using host::testing::same_settings;
using host::testing::TemporaryDirectory;

constexpr char kMissingPort[] = "/nonexistent/uncool-serial-port";
// Longer than any run here needs; a run still going then has hung.
constexpr auto kDeadline = std::chrono::seconds(20);

std::string memory_file_contents(int fd) {
  std::string all;
  ::lseek(fd, 0, SEEK_SET);
  char chunk[1024];
  ssize_t got;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(got));
  return all;
}

// The program started in its own session, without a terminal, in a working directory.
class ProgramOnPort {
 public:
  ProgramOnPort(const std::string& directory, const std::string& argument,
                const std::string& com1_device) {
    error_ = ::memfd_create("stderr", MFD_CLOEXEC);
    child_ = ::fork();
    if (child_ == 0) {
      ::setsid();
      const int null_fd = ::open("/dev/null", O_RDWR);
      ::dup2(null_fd, STDIN_FILENO);
      ::dup2(null_fd, STDOUT_FILENO);
      ::dup2(error_, STDERR_FILENO);
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      std::string com1 = "UNCOOL_COM1=" + com1_device;
      std::string com2 = std::string("UNCOOL_COM2=") + kMissingPort;
      std::string path = "PATH=/usr/bin:/bin";
      char* envp[] = {path.data(), com1.data(), com2.data(), nullptr};
      std::string program = UNCOOL_BINARY;
      std::string tail = argument;
      char* argv[] = {program.data(), tail.data(), nullptr};
      ::execve(UNCOOL_BINARY, argv, envp);
      ::_exit(127);
    }
  }
  ~ProgramOnPort() {
    if (child_ > 0 && !status_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(error_);
  }
  ProgramOnPort(const ProgramOnPort&) = delete;
  ProgramOnPort& operator=(const ProgramOnPort&) = delete;

  bool running() {
    if (status_) return false;
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !status_;
  }
  // The exit status; -1 when the program had to be stopped at the deadline.
  int finish() {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (running()) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        status_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return *status_;
  }
  std::string standard_error() const { return memory_file_contents(error_); }
  void send_signal(int signal_number) const { ::kill(child_, signal_number); }

 private:
  pid_t child_ = -1;
  int error_ = -1;
  std::optional<int> status_;
};

struct PortRun {
  int status = 0;
  std::string standard_error;
};

PortRun run_on(const TemporaryDirectory& directory, const std::string& argument,
               const std::string& device) {
  ProgramOnPort program(directory.path(), argument, device);
  PortRun run;
  run.status = program.finish();
  run.standard_error = program.standard_error();
  return run;
}

TEST(SerialPortEndToEnd, ConvertsThePairsThePeerSent) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  const termios before = pty->slave_settings();
  // Sent before the program starts: the device holds them when the port opens. The comment,
  // the three-letter line and the byte above 127 go through like those of a disk table.
  ASSERT_TRUE(pty->send("// pairs\rab\rQz\rabc\r\xE9x\r"));
  ASSERT_TRUE(pty->wait_until_held());
  const PortRun run = run_on(directory, "COM1:9600,N,8,1", pty->slave_name());
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "ba\r\nzQ\r\nx\xE9\r\n");
  EXPECT_TRUE(same_settings(pty->slave_settings(), before)) << "the terminal is put back";
  EXPECT_EQ(pty->received(), "") << "the program sends nothing";
}

TEST(SerialPortEndToEnd, TakesBytesThatArriveWhileItWaits) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  // A line without its end: the program reads 'ab' and waits for the rest.
  ASSERT_TRUE(pty->send("ab"));
  ASSERT_TRUE(pty->wait_until_held());
  ProgramOnPort program(directory.path(), "COM1:9600,N,8,1", pty->slave_name());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.running()) << "it waits for the line's end";
  ASSERT_TRUE(pty->send("\r"));
  EXPECT_EQ(program.finish(), 0) << program.standard_error();
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "ba\r\n");
}

// Once the peer has gone no byte can come, and the reader sleeps instead of spinning; a signal
// still ends it, in order.
TEST(SerialPortEndToEnd, ASignalEndsTheWaitOfAPortWhosePeerHasGone) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  ASSERT_TRUE(pty->send("ab"));
  ASSERT_TRUE(pty->wait_until_held());
  ProgramOnPort program(directory.path(), "COM1:9600,N,8,1", pty->slave_name());
  // "uncool.ltr" is created after the port is open; the reader then waits for the line's end.
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!std::filesystem::exists(directory / "uncool.ltr") &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pty->close_master();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(program.running()) << "it waits for the line's end";
  program.send_signal(SIGTERM);
  EXPECT_EQ(program.finish(), 128 + SIGTERM) << program.standard_error();
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "");
}

TEST(SerialPortEndToEnd, APortThatIsNoTerminalIsNotPresent) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  host::testing::write_file(directory / "plain", "ab\r");
  struct Case {
    const char* name;
    std::string device;
  };
  const Case cases[] = {
      {"missing_device", kMissingPort},
      {"regular_file", directory / "plain"},
      {"character_device_that_is_no_terminal", "/dev/null"},
  };
  for (const Case& c : cases) {
    const PortRun run = run_on(directory, "COM1:", c.device);
    EXPECT_EQ(run.status, 68) << c.name;
    EXPECT_EQ(run.standard_error, "Error 68  at pgm-ctr: 38 \n") << c.name;
    EXPECT_FALSE(std::filesystem::exists(directory / "uncool.ltr")) << c.name;
  }
  const PortRun second = run_on(directory, "COM2:", kMissingPort);
  EXPECT_EQ(second.status, 68);
}

TEST(SerialPortEndToEnd, AFaultyOptionListLeavesTheTerminalAsItWas) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  const termios before = pty->slave_settings();
  ASSERT_TRUE(pty->send("ab\r"));
  const PortRun run = run_on(directory, "COM1:9600,X", pty->slave_name());
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.standard_error, "Error 64  at pgm-ctr: 38 \n");
  EXPECT_TRUE(same_settings(pty->slave_settings(), before));
}

}  // namespace
}  // namespace uncool
