// The built program stopped by a signal while it converts a table of several megabytes, as a
// person stops it: it ends in order, "uncool.ltr" holding what was written so far and, on a
// terminal, the terminal as it was, and then dies by the signal, so that its parent sees 128 plus
// the signal's number as from a program that never caught it. A pipe whose reader has gone
// makes the write fail instead of killing the program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/eventually.h"
#include "support/host_test_files.h"
#include "support/launcher.h"
#include "support/process_status.h"
#include "support/pseudo_terminal.h"
#include "support/read_until_end.h"
#include "support/shell_quoted.h"
#include "support/tmux.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::PseudoTerminal;
using host::testing::read_file;
using host::testing::repeated;
using host::testing::same_settings;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::catches_signal;
using testing::eventually;
using testing::launched_command;
using testing::process_state;
using testing::ProcessRun;
using testing::shell_quoted;
using testing::Tmux;
using testing::UncoolProcess;
using namespace std::chrono_literals;

// 16 MB of pairs: a second or more of work, of which the tests see only the first bytes.
constexpr size_t kPairs = 4'000'000;
constexpr auto kPatience = 20s;

const std::string& big_table() {
  static const std::string table = repeated("ab\r\n", kPairs);
  return table;
}

const std::string& big_result() {
  static const std::string result = repeated("ba\r\n", kPairs);
  return result;
}

bool has_bytes(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// The program runs in its own session, without a terminal, with the signals as a shell leaves
// them for a program it starts in the foreground, and the serial ports on missing paths unless
// the environment names one. One that has not ended within the test's patience is killed, so that
// a hang fails the test instead of stopping it.
testing::ProcessOptions with_patience(std::vector<std::string> environment = {}) {
  testing::ProcessOptions options;
  options.environment = std::move(environment);
  options.deadline = kPatience;
  return options;
}

TEST(UncoolSignalTest, AnEndingSignalEndsTheRunInOrderWithItsStatus) {
  struct Case {
    const char* name;
    int signal_number;
    int status;
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, 130},
      {"SIGTERM", SIGTERM, 143},
      {"SIGHUP", SIGHUP, 129},
      {"SIGQUIT", SIGQUIT, 131},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "TABLE.TXT", big_table());
    const std::string output = directory / "uncool.ltr";

    testing::ProcessOptions options = with_patience();
    options.core_file_limit = RLIM_INFINITY;  // so that only the program can keep a core from it
    UncoolProcess program(directory.path(), {"TABLE.TXT"}, options);
    ASSERT_TRUE(program.started()) << c.name;
    ASSERT_TRUE(eventually([&] { return has_bytes(output); }, kPatience))
        << c.name << ": nothing written";
    ::kill(program.pid(), c.signal_number);
    const ProcessRun run = program.finish();

    ASSERT_FALSE(run.timed_out) << c.name << ": still running";
    ASSERT_EQ(run.ending_signal, c.signal_number) << c.name << ": exited with " << run.status;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_FALSE(run.core_dumped) << c.name << ": an end in order leaves no core file";
    const std::string written = read_file(output);
    EXPECT_LT(written.size(), big_result().size()) << c.name << ": the run ended before the signal";
    EXPECT_FALSE(written.empty()) << c.name;
    EXPECT_TRUE(big_result().starts_with(written)) << c.name << ": not a prefix of the result";
    EXPECT_EQ(run.standard_error, "") << c.name << ": a signal gives no report";
    EXPECT_EQ(run.standard_output, "") << c.name;
  }
}

// The program waits in a host call: for a writer to open the FIFO named as the table, for a pipe
// to bring more of the table, for a reader to open the FIFO "uncool.ltr" (which has no way to be
// waited for, so the open is tried each tick), or for a reader to drain it. A signal ends the
// wait and the run, in order: nothing is reported, and what went into the FIFO is a prefix of the
// result.
TEST(UncoolSignalTest, ASignalEndsAWaitInAHostCall) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  struct Wait {
    const char* name;
    // Makes what the program is to wait on; gives the table's name for its command line.
    std::function<std::string(const TemporaryDirectory&, testing::ProcessOptions&)> make;
    // Whether the program is in the wait by now.
    std::function<bool(const TemporaryDirectory&)> waiting;
  };
  int reader = -1;  // the FIFO "uncool.ltr" held open for reading, and never read
  const Wait waits[] = {
      {"the open of a FIFO without a writer",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         EXPECT_EQ(::mkfifo((d / "in.fifo").c_str(), 0600), 0);
         return std::string("in.fifo");
       },
       [](const TemporaryDirectory&) { return true; }},
      {"the copy of a pipe whose writer sends no more",
       [](const TemporaryDirectory&, testing::ProcessOptions& options) {
         options.standard_input = "ab\r\n";
         options.standard_input_stays_open = true;
         return std::string("/dev/stdin");
       },
       [](const TemporaryDirectory&) { return true; }},
      {"the open of a FIFO \"uncool.ltr\" without a reader, tried again each tick",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         write_file(d / "TABLE.TXT", "ab\r\n");
         EXPECT_EQ(::mkfifo((d / "uncool.ltr").c_str(), 0600), 0);
         return std::string("TABLE.TXT");
       },
       [](const TemporaryDirectory&) { return true; }},
      {"a write to a FIFO that nobody drains",
       [&](const TemporaryDirectory& d, testing::ProcessOptions&) {
         write_file(d / "TABLE.TXT", big_table());
         EXPECT_EQ(::mkfifo((d / "uncool.ltr").c_str(), 0600), 0);
         reader = ::open((d / "uncool.ltr").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         return std::string("TABLE.TXT");
       },
       [&](const TemporaryDirectory&) {
         int held = 0;
         return ::ioctl(reader, FIONREAD, &held) == 0 && held + 4 > ::fcntl(reader, F_GETPIPE_SZ);
       }},
  };
  struct Signal {
    const char* name;
    int signal_number;
    int status;
  };
  const Signal signals[] = {{"SIGTERM", SIGTERM, 143}, {"SIGINT", SIGINT, 130}};
  for (const Wait& w : waits) {
    for (const Signal& s : signals) {
      SCOPED_TRACE(std::string(w.name) + ", " + s.name);
      TemporaryDirectory directory;
      ASSERT_TRUE(directory.made());
      testing::ProcessOptions options = with_patience();
      const std::string table = w.make(directory, options);
      UncoolProcess program(directory.path(), {table}, options);
      ASSERT_TRUE(program.started());
      ASSERT_TRUE(eventually(
          [&] {
            return catches_signal(program.pid(), s.signal_number) && w.waiting(directory) &&
                   process_state(program.pid()) == 'S';
          },
          kPatience))
          << "never waited";
      ::kill(program.pid(), s.signal_number);
      const ProcessRun run = program.finish();

      EXPECT_FALSE(run.timed_out) << "still running";
      EXPECT_EQ(run.ending_signal, s.signal_number) << "exited with " << run.status;
      EXPECT_EQ(run.status, s.status);
      EXPECT_EQ(run.standard_error, "");
      if (reader >= 0) {
        const std::string sent = testing::read_until_end(reader);
        EXPECT_TRUE(big_result().starts_with(sent)) << sent.size() << " bytes";
        ::close(reader);
        reader = -1;
      }
    }
  }
}

// SIGINT ends the run; SIGTERM then comes again and again until the process is gone, so that
// some arrive while the program ends and some after its last step: none changes the status. One
// that is still pending with SIGINT is delivered after it, whose number is lower.
TEST(UncoolSignalTest, ASecondSignalDoesNotChangeTheStatusOfTheFirst) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "TABLE.TXT", big_table());
  UncoolProcess program(directory.path(), {"TABLE.TXT"}, with_patience());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(eventually([&] { return has_bytes(directory / "uncool.ltr"); }, kPatience));
  ::kill(program.pid(), SIGINT);
  // Looked for without taking the ended process's status, so that its id cannot pass to another
  // process meanwhile.
  const auto until = std::chrono::steady_clock::now() + kPatience;
  siginfo_t ended{};
  while (std::chrono::steady_clock::now() < until) {
    ::kill(program.pid(), SIGTERM);
    ended.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(program.pid()), &ended, WEXITED | WNOHANG | WNOWAIT) !=
            0 ||
        ended.si_pid != 0) {
      break;
    }
  }
  const ProcessRun run = program.finish();

  ASSERT_FALSE(run.timed_out) << "still running";
  EXPECT_EQ(run.ending_signal, SIGINT) << "exited with " << run.status;
  EXPECT_EQ(run.status, 130);
}

// uncool-pc has nothing of its own to end in order: an ending signal kills it with its default
// action, here while it waits to open a scenario on a FIFO that has no writer.
TEST(UncoolSignalTest, UncoolPcDiesByAnEndingSignal) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal_number));
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    ASSERT_EQ(::mkfifo((directory / "s.json").c_str(), 0600), 0);
    testing::ProcessOptions options = with_patience();
    options.program = UNCOOL_PC_BINARY;
    UncoolProcess program(directory.path(), {"s.json"}, options);
    ASSERT_TRUE(program.started());
    ::kill(program.pid(), signal_number);
    const ProcessRun run = program.finish();
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.ending_signal, signal_number) << "exited with " << run.status;
  }
}

// SIGPIPE is ignored: the write to the FIFO whose reader has gone fails with a device error.
TEST(UncoolSignalTest, AFifoWhoseReaderHasGoneFailsTheWriteWithError57) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "TABLE.TXT", big_table());
  const std::string fifo = directory / "uncool.ltr";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open before the program, so that its open for writing finds a reader and does not wait.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  UncoolProcess program(directory.path(), {"TABLE.TXT"}, with_patience());
  // The pair and its line end come in writes of their own: read until all four bytes are here.
  char first[4];
  size_t got = 0;
  while (got < sizeof first) {
    pollfd ready{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 20000), 1) << "the program wrote " << got << " bytes";
    const ssize_t n = ::read(reader, first + got, sizeof first - got);
    ASSERT_GT(n, 0) << "the program closed the FIFO after " << got << " bytes";
    got += static_cast<size_t>(n);
  }
  ::close(reader);
  const ProcessRun run = program.finish();

  ASSERT_FALSE(run.timed_out) << "still running";
  ASSERT_EQ(run.ending_signal, 0) << "killed by signal " << run.ending_signal;
  EXPECT_EQ(run.status, 57);
  EXPECT_EQ(std::string(first, sizeof first), "ba\r\n");
  const std::string report = testing::first_line(run.standard_error);
  EXPECT_TRUE(report == "Error 57  at pgm-ctr: 182 \n" || report == "Error 57  at pgm-ctr: 184 \n")
      << report;
}

// Whether the process sleeps in a poll, as the program waiting for a byte does.
bool waits_in_poll(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  std::getline(wchan, where);
  return where.find("poll") != std::string::npos;
}

// Whether the kernel names where a process sleeps (/proc/PID/wchan), seen on a child of the
// test's own that sleeps in a poll; some kernels give "0" for every process.
bool kernel_names_waits() {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::poll(nullptr, 0, -1);
    ::_exit(0);
  }
  const bool named = eventually([&] { return waits_in_poll(child); }, 2s);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return named;
}

// A signal while the program waits for a byte of "COM1:" on a pseudo-terminal ends the wait at
// once: the pair received before is in "uncool.ltr" and the terminal has its settings back.
TEST(UncoolSignalTest, ASignalEndsAWaitForASerialByte) {
  struct Case {
    const char* name;
    int signal_number;
    int status;
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGQUIT", SIGQUIT, 131}};
  for (const Case& c : cases) {
    std::optional<PseudoTerminal> pty = PseudoTerminal::make();
    if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    const termios before = pty->slave_settings();
    // A pair, then a line without its end: the program waits for the rest.
    ASSERT_TRUE(pty->send("ab\rcd"));
    ASSERT_TRUE(pty->wait_until_held());

    UncoolProcess program(directory.path(), {"COM1:9600,N,8,1"},
                          with_patience({"UNCOOL_COM1=" + pty->slave_name()}));
    ASSERT_TRUE(
        eventually([&] { return !same_settings(pty->slave_settings(), before); }, kPatience))
        << c.name << ": the port was never opened";
    // Signals are caught by then, but the signal must come during the wait to show that it
    // ends it: one sent before would be acted on at the entry of the next call.
    if (!eventually([&] { return waits_in_poll(program.pid()); }, kPatience)) {
      if (!kernel_names_waits()) GTEST_SKIP() << "the kernel does not say where a process sleeps";
      FAIL() << c.name << ": never waited for a byte";
    }
    ::kill(program.pid(), c.signal_number);
    const ProcessRun run = program.finish();

    ASSERT_FALSE(run.timed_out) << c.name << ": still running";
    ASSERT_EQ(run.ending_signal, c.signal_number) << c.name << ": exited with " << run.status;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(read_file(directory / "uncool.ltr"), "ba\r\n") << c.name;
    EXPECT_TRUE(same_settings(pty->slave_settings(), before))
        << c.name << ": terminal not put back";
    EXPECT_EQ(run.standard_error, "") << c.name;
  }
}

// Whether the line holds the marker with a status after it. The echo of the typed command holds
// the marker too, with "$?" after it, until the program's clearing of the screen reaches tmux.
bool shows_status(const std::string& line, const std::string& marker) {
  const size_t at = line.find(marker);
  return at != std::string::npos && at + marker.size() < line.size() &&
         std::isdigit(static_cast<unsigned char>(line[at + marker.size()]));
}

// Ctrl-C and Ctrl-\ typed on the terminal, then (another run) SIGTERM sent to the program while
// it converts, held up by a FIFO "uncool.ltr" that the test does not drain until the end: each
// time the shell's next line starts in the first column of a line of its own and the cursor is
// visible, and the FIFO got a prefix of the result.
TEST(UncoolSignalTest, OnATerminalTheShellGetsASaneTerminalBack) {
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";
  Tmux tmux;
  if (!tmux.start_shell()) GTEST_SKIP() << "tmux cannot start a session here";

  struct Case {
    const char* name;
    const char* key;  // typed on the terminal; null: SIGTERM to the program's pid
    const char* marker_name;
    int status;
  };
  const Case cases[] = {{"Ctrl-C", "C-c", "INT", 130},
                        {"Ctrl-\\", "C-\\", "QUIT", 131},
                        {"SIGTERM", nullptr, "TERM", 143}};
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "TABLE.TXT", big_table());
    const std::string output = directory / "uncool.ltr";
    ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
    const int reader = ::open(output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string pid_file = directory / "uncool.pid";
    const std::string marker = std::string("ENDED-") + c.marker_name + "=";
    tmux.type("cd '" + directory.path() + "' && sh -c " +
              shell_quoted("echo $$ > uncool.pid; exec " + launched_command(UNCOOL_BINARY) +
                           " TABLE.TXT"));

    ASSERT_TRUE(eventually(
        [&] {
          int held = 0;
          return tmux.show("#{alternate_on}") == "1" && ::ioctl(reader, FIONREAD, &held) == 0 &&
                 held + 4 > ::fcntl(reader, F_GETPIPE_SZ);
        },
        kPatience))
        << c.name << ": the FIFO never filled";
    if (c.key != nullptr) {
      tmux.run(std::string("send-keys -t run ") + shell_quoted(c.key));
    } else {
      ASSERT_TRUE(eventually([&] { return has_bytes(pid_file); }, kPatience)) << c.name;
      ::kill(std::stoi(read_file(pid_file)), SIGTERM);
    }
    // The shell's prompt, at the start of a row of its own, once the terminal is given back. The
    // status is asked for after it: a shell ends the whole command line on a job's death by
    // SIGINT, as on a Ctrl-C of its own.
    ASSERT_TRUE(eventually(
        [&] { return tmux.show("#{alternate_on}") == "0" && tmux.show("#{cursor_x}") == "2"; },
        kPatience))
        << c.name << ": the shell never got back";
    const std::vector<std::string> shown = tmux.screen_lines();
    const size_t prompt_row = std::stoul(tmux.show("#{cursor_y}"));
    ASSERT_LT(prompt_row, shown.size()) << c.name;
    // The pane's capture drops the blank after "$".
    EXPECT_EQ(shown[prompt_row], "$") << c.name << ": the prompt does not start a row";
    EXPECT_EQ(tmux.show("#{cursor_flag}"), "1") << c.name << ": the cursor is hidden";
    tmux.type("echo " + marker + "$?");
    const std::string ended = marker + std::to_string(c.status);
    ASSERT_TRUE(eventually(
        [&] {
          for (const std::string& line : tmux.screen_lines()) {
            if (shows_status(line, marker)) return true;
          }
          return false;
        },
        kPatience))
        << c.name << ": no status";
    const std::vector<std::string> lines = tmux.screen_lines();
    size_t at = 0;
    while (at < lines.size() && !shows_status(lines[at], marker)) ++at;
    ASSERT_LT(at, lines.size()) << c.name;
    EXPECT_EQ(lines[at], ended) << c.name;
    const std::string written = testing::read_until_end(reader);
    ::close(reader);
    EXPECT_LT(written.size(), big_result().size()) << c.name << ": the run ended before the signal";
    EXPECT_TRUE(big_result().starts_with(written)) << c.name;
    EXPECT_EQ(written.size() % 2, 0u) << c.name << ": a pair or a line end cut short";
    tmux.type("clear");
    ASSERT_TRUE(eventually([&] { return tmux.show("#{cursor_y}") == "0"; }, kPatience)) << c.name;
  }
}

// Runs the built program on the tmux shell in the directory, the shell's own process replaced
// by it so that its id is known; the shell then shows the marker and the status.
void type_uncool(const Tmux& tmux, const TemporaryDirectory& directory, const std::string& table,
                 const std::string& marker) {
  tmux.type("cd '" + directory.path() + "' && sh -c " +
            shell_quoted("echo $$ > uncool.pid; exec " + launched_command(UNCOOL_BINARY) + " " +
                         table) +
            "; echo " + marker + "$?");
}

// The program's id once the shell has written it; 0 when it never did.
pid_t uncool_pid(const TemporaryDirectory& directory) {
  const std::string pid_file = directory / "uncool.pid";
  if (!eventually([&] { return has_bytes(pid_file); }, kPatience)) return 0;
  return static_cast<pid_t>(std::stoi(read_file(pid_file)));
}

bool screen_shows(const Tmux& tmux, const std::string& text) {
  for (const std::string& line : tmux.screen_lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// A shell's loop over the program, as a person runs it in bash: each signal ends the run in
// order and then the program dies by it, so bash sees what it sees of any program the signal
// kills. For Ctrl-C it stops the loop at once; for the others it tells how the job ended
// ("Terminated", "Hangup", "Quit", no core dumped) and goes on with the loop, as it does for
// `sleep`. What bash wrote is read from everything the pane received, whichever screen shows.
// Nothing here asks /proc: the program has caught its signals once it has taken the terminal.
TEST(UncoolSignalTest, ABashLoopSeesTheDeathByTheSignal) {
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";
  struct Case {
    const char* name;
    const char* key;  // typed on the terminal; null: the signal sent to the program
    int signal_number;
    const char* told;  // what bash says of the job's end, on the row above the loop's; null: none
  };
  const Case cases[] = {{"Ctrl-C", "C-c", SIGINT, nullptr},
                        {"SIGTERM", nullptr, SIGTERM, "Terminated"},
                        {"SIGHUP", nullptr, SIGHUP, "Hangup"},
                        {"Ctrl-\\", "C-\\", SIGQUIT, "Quit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tmux tmux;
    if (!tmux.start_shell("bash --norc --noprofile -i")) GTEST_SKIP() << "tmux cannot start bash";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    ASSERT_EQ(::mkfifo((directory / "fifo.ltr").c_str(), 0600), 0);
    const std::string log = directory / "pane.log";
    ASSERT_TRUE(tmux.run("pipe-pane -t run -o " + shell_quoted("cat >> " + shell_quoted(log))));
    tmux.type("cd " + shell_quoted(directory.path()) + " && for i in 1 2 3; do sh -c " +
              shell_quoted("echo $$ > uncool.pid; exec " + launched_command(UNCOOL_BINARY) +
                           " fifo.ltr") +
              "; echo \"after $i: $?\"; done");
    const pid_t pid = uncool_pid(directory);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(eventually([&] { return tmux.show("#{alternate_on}") == "1"; }, kPatience))
        << "the terminal never taken";
    if (c.key != nullptr) {
      tmux.run(std::string("send-keys -t run ") + shell_quoted(c.key));
    } else {
      ::kill(pid, c.signal_number);
    }
    if (c.told == nullptr) {
      // The loop is over: the next command runs, and the loop said nothing after the run.
      tmux.type("printf 'NEXT%s\\n' -COMMAND");
      ASSERT_TRUE(eventually([&] { return screen_shows(tmux, "NEXT-COMMAND"); }, kPatience))
          << "the loop went on";
      EXPECT_EQ(read_file(log).find("after 1:"), std::string::npos) << "the loop went on";
    } else {
      const std::string after = "after 1: " + std::to_string(128 + c.signal_number);
      ASSERT_TRUE(
          eventually([&] { return read_file(log).find(after) != std::string::npos; }, kPatience))
          << "the run never ended";
      const std::string received = read_file(log);
      EXPECT_NE(received.find(std::string(c.told) + "\r\n" + after), std::string::npos)
          << "bash saw no death by the signal: "
          << received.substr(received.find(after) - std::min<size_t>(received.find(after), 40));
    }
  }
}

// The screen is cleared, with the cursor hidden, as soon as the program starts its work, not
// when it ends: here it waits for the table from a FIFO that has no writer.
TEST(UncoolSignalTest, OnATerminalTheScreenIsClearedWhileTheProgramWorks) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";
  Tmux tmux;
  if (!tmux.start_shell()) GTEST_SKIP() << "tmux cannot start a session here";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  ASSERT_EQ(::mkfifo((directory / "in.fifo").c_str(), 0600), 0);
  type_uncool(tmux, directory, "in.fifo", "ENDED-WAIT=");
  const pid_t pid = uncool_pid(directory);
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(eventually([&] { return catches_signal(pid, SIGTERM) && process_state(pid) == 'S'; },
                         kPatience));

  EXPECT_TRUE(eventually(
      [&] {
        for (const std::string& line : tmux.screen_lines()) {
          if (line.find_first_not_of(' ') != std::string::npos) return false;
        }
        return true;
      },
      kPatience))
      << "the screen still shows " << tmux.screen_lines().front();
  EXPECT_EQ(tmux.show("#{cursor_flag}"), "0") << "the cursor is shown";
  ::kill(pid, SIGTERM);
  EXPECT_TRUE(eventually([&] { return screen_shows(tmux, "ENDED-WAIT=143"); }, kPatience));
}

// How often the terminal was told to hide its cursor, by what it received.
size_t times_hidden(const std::string& log) {
  const std::string received = read_file(log);
  size_t count = 0;
  for (size_t at = received.find("\x1b[?25l"); at != std::string::npos;
       at = received.find("\x1b[?25l", at + 1)) {
    ++count;
  }
  return count;
}

// Ctrl-Z stops the program with the terminal given back, the cursor shown; "fg" lets it go on
// with the terminal taken again, the cursor hidden, and the run ends as one never stopped.
TEST(UncoolSignalTest, OnATerminalCtrlZStopsWithTheCursorShownAndFgGoesOn) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";
  Tmux tmux;
  if (!tmux.start_shell()) GTEST_SKIP() << "tmux cannot start a session here";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "TABLE.TXT", big_table());
  // Everything the pane receives, to see the cursor hidden again after "fg" however soon the
  // run ends.
  const std::string log = directory / "pane.log";
  ASSERT_TRUE(tmux.run("pipe-pane -t run -o " + shell_quoted("cat >> " + shell_quoted(log))));
  type_uncool(tmux, directory, "TABLE.TXT", "STOPPED=");
  const pid_t pid = uncool_pid(directory);
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(eventually([&] { return has_bytes(directory / "uncool.ltr"); }, kPatience));

  tmux.run("send-keys -t run C-z");
  ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience)) << "not stopped";
  EXPECT_TRUE(eventually([&] { return tmux.show("#{cursor_flag}") == "1"; }, kPatience))
      << "the cursor is hidden while the program is stopped";
  const size_t hidden_before = times_hidden(log);
  tmux.type("fg; echo DONE=$?");
  ASSERT_TRUE(eventually([&] { return screen_shows(tmux, "DONE=0"); }, kPatience))
      << "the run never ended";

  EXPECT_EQ(read_file(directory / "uncool.ltr"), big_result());
  EXPECT_TRUE(eventually([&] { return times_hidden(log) > hidden_before; }, kPatience))
      << "the cursor was not hidden again";
  EXPECT_EQ(tmux.show("#{cursor_flag}"), "1");
}

}  // namespace
}  // namespace uncool
