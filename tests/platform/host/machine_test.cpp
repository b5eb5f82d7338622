// The whole host machine under the system's frame, with a main line of the test's own that sends
// to "COM1:", a pseudo-terminal the test makes and never reads. Each run is a child process, so
// that a send that cannot end fails the test at its deadline instead of stopping it.
#include "platform/host/machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "files/file_opening.h"
#include "files/line_writer.h"
#include "frame/program_run.h"
#include "frame/program_start.h"
#include "strings/string_operations.h"
#include "support/eventually.h"
#include "support/host_test_files.h"
#include "support/pseudo_terminal.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using namespace std::chrono_literals;
using host::testing::PseudoTerminal;
using host::testing::read_file;
using host::testing::same_settings;
using host::testing::TemporaryDirectory;
using testing::eventually;

constexpr std::string_view kSentLine = "0123456789";  // sent with CR alone: no "LF" in the options
// Far longer than the terminal takes to fill, or the end to come once the signal is there.
constexpr auto kPatience = 5s;

Temporary text(StringSpace& space, std::string_view bytes) {
  return make_string(space, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// A line into a disk file, which the end must write out, then the same line to "COM1:" without
// end: a peer that never reads stops the sending once the terminal's buffers are full.
void send_for_ever(RunTime& run_time) {
  start_program(run_time);
  StringSpace& space = run_time.strings;
  FileContext files = run_time.file_context();
  open_file(files, 1, text(space, "kept.txt"), text(space, "O"), 128);
  write_line(files, 1, text(space, "ab"));
  open_file(files, 2, text(space, "COM1:9600,N,8,1"), text(space, "O"), 128);
  for (;;) write_line(files, 2, text(space, kSentLine));
}

// In the child: the host machine as the program's own entry makes it, its standard streams on
// /dev/null, the signals as a shell leaves them. Never returns.
[[noreturn]] void run_in_child(const std::string& directory, const std::string& device) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
  const std::string com1 = "UNCOOL_COM1=" + device;
  const std::string com2 = std::string("UNCOOL_COM2=") + testing::kMissingPort;
  const std::array<const char*, 2> arguments = {"uncool", nullptr};
  const std::array<const char*, 3> environment = {com1.c_str(), com2.c_str(), nullptr};
  int status = 0;
  {
    host::HostSignals signals;
    host::HostMachine machine(1, arguments.data(), environment.data(), signals);
    status = machine.exit_status(run_program(machine.machine(), send_for_ever));
  }
  ::_exit(status);
}

// The child's exit status once it has ended; nothing when it is still going at the deadline, and
// it is then killed.
std::optional<int> exit_status_within_patience(pid_t child) {
  int status = 0;
  const bool ended =
      eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, kPatience);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Whether the terminal has stopped taking bytes: its buffers toward the peer are full. A terminal
// is not writable either for the moment that a write of the child's holds it, so only a run of
// readings counts.
bool takes_no_more(const PseudoTerminal& pty) {
  int readings_in_a_row = 0;
  return eventually(
      [&] {
        pollfd ready{pty.slave(), POLLOUT, 0};
        readings_in_a_row = ::poll(&ready, 1, 0) == 0 ? readings_in_a_row + 1 : 0;
        return readings_in_a_row == 100;
      },
      kPatience);
}

// Everything that reaches the peer, once nothing more has come for a while: the terminal hands
// bytes on a moment after they were written.
std::string received_when_settled(const PseudoTerminal& pty) {
  std::string all;
  for (int quiet = 0; quiet < 50; ++quiet) {
    const std::string more = pty.received();
    if (!more.empty()) quiet = 0;
    all += more;
    std::this_thread::sleep_for(1ms);
  }
  return all;
}

TEST(HostMachine, AnEndingSignalEndsASendThatThePeerNeverTakes) {
  const int cases[] = {SIGTERM, SIGINT, SIGHUP};
  for (int signal_number : cases) {
    SCOPED_TRACE(::strsignal(signal_number));
    std::optional<PseudoTerminal> pty = PseudoTerminal::make();
    if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    const termios before = pty->slave_settings();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_in_child(directory.path(), pty->slave_name());
    const bool blocked = takes_no_more(*pty);
    ::kill(child, signal_number);
    const std::optional<int> status = exit_status_within_patience(child);
    ASSERT_TRUE(blocked) << "the send never filled the terminal";
    ASSERT_TRUE(status.has_value()) << "the send went on waiting after the signal";

    EXPECT_EQ(*status, 128 + signal_number);
    EXPECT_EQ(read_file(directory / "kept.txt"), "ab\r\n") << "the end writes the disk file out";
    EXPECT_TRUE(same_settings(pty->slave_settings(), before)) << "the terminal is put back";
    // Every byte the terminal took, each once and in order: the line again and again, the last
    // one cut short where the sending stopped.
    const std::string received = received_when_settled(*pty);
    std::string line(kSentLine);
    line += '\r';
    ASSERT_GT(received.size(), line.size());
    for (size_t i = 0; i < received.size(); ++i) {
      ASSERT_EQ(received[i], line[i % line.size()]) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace uncool
