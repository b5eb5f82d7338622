// The built program on a terminal as a person at an interactive shell meets it: a job in the
// background, the shell's screen kept, a report that stays, a table typed at the terminal, and
// screen writes that a signal ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/eventually.h"
#include "support/full_pipe.h"
#include "support/host_test_files.h"
#include "support/launcher.h"
#include "support/process_status.h"
#include "support/shell_quoted.h"
#include "support/tmux.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::catches_signal;
using testing::eventually;
using testing::process_state;
using testing::shell_quoted;
using testing::Tmux;
using namespace std::chrono_literals;

constexpr auto kPatience = 20s;

bool has_bytes(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// A shell in tmux with the test's directory as its own and the program's path in $U, so that
// every command fits on one row of the pane.
class ShellSession {
 public:
  bool start(const std::string& shell) {
    if (!directory_.made() || !tmux_.start_shell(shell)) return false;
    tmux_.type("cd " + shell_quoted(directory_.path()) + " && export U=" + UNCOOL_BINARY +
               " && clear");
    return eventually([&] { return tmux_.show("#{cursor_y}") == "0" && prompt_shown(); },
                      kPatience);
  }
  const Tmux& tmux() const { return tmux_; }
  const TemporaryDirectory& directory() const { return directory_; }
  // Types the program's run with the words after it: the shell's own process replaced by it, so
  // that its id is known.
  void run_uncool(const std::string& words, const std::string& after = "") const {
    ::unlink((directory_ / "uncool.pid").c_str());
    tmux_.type("sh -c 'echo $$ > uncool.pid; exec $U " + words + "'" + after);
  }
  pid_t pid() const {
    const std::string file = directory_ / "uncool.pid";
    if (!eventually([&] { return has_bytes(file); }, kPatience)) return 0;
    return static_cast<pid_t>(std::stoi(read_file(file)));
  }
  std::vector<std::string> lines() const { return tmux_.screen_lines(); }
  // The row that shows exactly `text`; -1 for none.
  int row_of(const std::string& text) const {
    const std::vector<std::string> shown = lines();
    for (size_t row = 0; row < shown.size(); ++row) {
      if (shown[row] == text) return static_cast<int>(row);
    }
    return -1;
  }
  bool shows(const std::string& text) const { return row_of(text) >= 0; }
  bool prompt_shown() const { return tmux_.show("#{cursor_x}") == "2"; }
  // The pane's terminal settings, as the test reads them on its side of the pane.
  std::optional<termios> pane_settings() const {
    const int fd = open_pane(O_RDONLY);
    if (fd < 0) return std::nullopt;
    termios settings{};
    const bool got = ::tcgetattr(fd, &settings) == 0;
    ::close(fd);
    if (!got) return std::nullopt;
    return settings;
  }
  // Whether the pane's output is stopped (Ctrl-S): a NUL, which the terminal shows as nothing,
  // is not taken.
  bool output_stopped() const {
    const int fd = open_pane(O_WRONLY);
    if (fd < 0) return false;
    const char nul = '\0';
    const bool refused = ::write(fd, &nul, 1) < 0 && errno == EAGAIN;
    ::close(fd);
    return refused;
  }
  // Whether every line typed has been read: none is left in the pane's input.
  bool typing_read() const {
    const int fd = open_pane(O_RDONLY);
    if (fd < 0) return false;
    int waiting = -1;
    const bool got = ::ioctl(fd, FIONREAD, &waiting) == 0;
    ::close(fd);
    return got && waiting == 0;
  }

 private:
  TemporaryDirectory directory_;
  Tmux tmux_;
  int open_pane(int access) const {
    if (pane_tty_.empty()) pane_tty_ = tmux_.show("#{pane_tty}");
    return ::open(pane_tty_.c_str(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }

  mutable std::string pane_tty_;
};

// Each of these runs the program on the terminal of its session, which an emulated program
// cannot find; the program is then started by its path alone, as $U.
#define START_SHELL(session, shell)                                                    \
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";                              \
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;       \
  ShellSession session;                                                                \
  if (!session.start(shell)) GTEST_SKIP() << "tmux cannot start a shell here";

// Waits until the program sleeps in a wait with its signals caught.
bool waiting(pid_t pid) {
  return eventually([&] { return catches_signal(pid, SIGTSTP) && process_state(pid) == 'S'; },
                    kPatience);
}

// Whether the process stays out of the stopped state for a while.
bool keeps_running(pid_t pid) {
  for (int i = 0; i < 20; ++i) {
    if (process_state(pid) == 'T') return false;
    std::this_thread::sleep_for(25ms);
  }
  return true;
}

void feed_fifo(const std::string& fifo, const std::string& bytes) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// A job in the background converts and ends as in the foreground: started with "&", sent there
// after a Ctrl-Z with "bg", and killed after a Ctrl-Z with "kill %1" (SIGTERM, then SIGCONT).
TEST(UncoolTerminalTest, AJobInTheBackgroundRunsToItsEnd) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    bool stopped_first;  // started in the foreground on a FIFO and stopped with Ctrl-Z
    const char* then;    // typed after the stop
    int status;
    // A row that the shell then shows starts with it, after "[1]+  " or "[1]-  " where that is
    // the shell's report of the job's end, whose mark depends on when it comes.
    const char* ended;
    const char* written;
  };
  const Case cases[] = {
      {"started with &", false, nullptr, 0, "BG=0", "ba\r\n"},
      {"Ctrl-Z, then bg", true, "bg; wait %1; echo BG=$?", 0, "BG=0", "ba\r\n"},
      // bash's wait does not wait for a job it finds still stopped: its report of the job's end
      // tells how it ended, at the prompt after the end: killed by SIGTERM, status 143.
      {"Ctrl-Z, then kill %1", true, "kill %1; sleep 1", 143, "Terminated", ""},
  };
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  // Each case on its own, so that one that fails does not hide the others.
  auto run = [](const Case& c) {
    ShellSession session;
    if (!session.start("bash --norc --noprofile -i")) GTEST_SKIP() << "tmux cannot start a shell";
    const TemporaryDirectory& directory = session.directory();
    const std::string fifo = directory / "in.fifo";
    if (c.stopped_first) {
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      session.run_uncool("in.fifo");
      const pid_t pid = session.pid();
      ASSERT_NE(pid, 0);
      ASSERT_TRUE(waiting(pid));
      session.tmux().run("send-keys -t run C-z");
      ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience));
      ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
      session.tmux().type(c.then);
      if (c.status == 0) {
        ASSERT_TRUE(eventually([&] { return process_state(pid) == 'S'; }, kPatience))
            << "not going on: " << process_state(pid);
        EXPECT_TRUE(keeps_running(pid)) << "stopped again in the background";
        feed_fifo(fifo, "ab\r\n");
      }
    } else {
      write_file(directory / "T.TXT", "ab\r\n");
      session.run_uncool("T.TXT", " & wait %1; echo BG=$?");
    }
    auto ended = [&] {
      for (const std::string& line : session.lines()) {
        const bool job_report = line.starts_with("[1]+  ") || line.starts_with("[1]-  ");
        if (line.substr(job_report ? 6 : 0).starts_with(c.ended)) return true;
      }
      return false;
    };
    ASSERT_TRUE(eventually(ended, kPatience)) << "never ended with " << c.status;
    EXPECT_EQ(read_file(directory / "uncool.ltr"), c.written);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c);
    if (IsSkipped()) return;
  }
}

// A job that comes to the foreground with "fg" takes the terminal there, though it was in the
// background when it first drew: sent there after a Ctrl-Z with "bg", or started with "&". "fg"
// gives a job that runs no signal; the program, waiting for its table on a FIFO, looks for the
// foreground by itself. Once there it draws on the alternate screen with the cursor hidden and
// control keys not echoed, and it ends as ever, the terminal given back.
TEST(UncoolTerminalTest, AJobBroughtToTheForegroundTakesTheTerminal) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    bool stopped_first;  // started in the foreground, stopped with Ctrl-Z and sent on with "bg"
  };
  const Case cases[] = {{"Ctrl-Z, bg, then fg", true}, {"started with &, then fg", false}};
  if (!Tmux::available()) GTEST_SKIP() << "no tmux here";
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  auto run = [](const Case& c) {
    ShellSession session;
    if (!session.start("bash --norc --noprofile -i")) GTEST_SKIP() << "tmux cannot start a shell";
    const Tmux& tmux = session.tmux();
    const std::string fifo = session.directory() / "in.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    session.run_uncool("in.fifo", c.stopped_first ? "" : " &");
    const pid_t pid = session.pid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(waiting(pid));
    if (c.stopped_first) {
      tmux.run("send-keys -t run C-z");
      ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience));
      ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
      tmux.type("bg");
      ASSERT_TRUE(eventually([&] { return process_state(pid) == 'S'; }, kPatience));
    }
    ASSERT_TRUE(keeps_running(pid)) << "stopped in the background";
    ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
    EXPECT_EQ(tmux.show("#{alternate_on}"), "0") << "taken from the background";

    tmux.type("fg; echo DONE=$?");
    EXPECT_TRUE(eventually(
        [&] {
          const std::optional<termios> settings = session.pane_settings();
          return tmux.show("#{alternate_on}") == "1" && tmux.show("#{cursor_flag}") == "0" &&
                 settings && (settings->c_lflag & ECHOCTL) == 0;
        },
        kPatience))
        << "not taken in the foreground: alternate_on=" << tmux.show("#{alternate_on}")
        << " cursor_flag=" << tmux.show("#{cursor_flag}");
    feed_fifo(fifo, "ab\r\n");
    ASSERT_TRUE(eventually([&] { return session.shows("DONE=0"); }, kPatience)) << "never ended";
    EXPECT_EQ(read_file(session.directory() / "uncool.ltr"), "ba\r\n");
    EXPECT_EQ(tmux.show("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.show("#{cursor_flag}"), "1");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c);
    if (IsSkipped()) return;
  }
}

// The program draws on the alternate screen: once it ends, the shell's screen is back with what
// it showed before, and a report, written there again, is the last thing the program drew, with
// only the line that says it in words below it, above the shell's next line. A terminal without
// an alternate screen (vt100) is cleared, as always, and keeps the page.
TEST(UncoolTerminalTest, TheShellsScreenIsKeptAndAReportStays) {
  struct Case {
    const char* name;
    const char* before;  // put in front of the program's run
    const char* table;
    int status;
    // The report, above the line in words and the shell's line with the status; null: the
    // command is right above that.
    const char* report_row;
    bool kept;             // the shell's text stays
  };
  const Case cases[] = {
      {"a clean run leaves nothing", "", "T.TXT", 0, nullptr, true},
      {"a failing run leaves its report", "", "nosuch.ltr", 53, "Error 53  at pgm-ctr: 38", true},
      {"no alternate screen: cleared, the report on the page", "TERM=vt100 ", "nosuch.ltr", 53,
       "Error 53  at pgm-ctr: 38", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    START_SHELL(session, "sh -i");
    write_file(session.directory() / "T.TXT", "ab\r\n");
    session.tmux().type("printf 'KEEP%s\\n' -ME");
    ASSERT_TRUE(eventually([&] { return session.shows("KEEP-ME"); }, kPatience));
    session.tmux().type(std::string(c.before) + "$U " + c.table + "; echo DONE=$?");
    const std::string ended = "DONE=" + std::to_string(c.status);
    ASSERT_TRUE(
        eventually([&] { return session.shows(ended) && session.prompt_shown(); }, kPatience));
    const std::vector<std::string> lines = session.lines();
    const int at = session.row_of(ended);
    ASSERT_GT(at, 0);
    if (c.report_row != nullptr) {
      ASSERT_GT(at, 1);
      EXPECT_EQ(lines[static_cast<size_t>(at - 2)], c.report_row);
      EXPECT_EQ(lines[static_cast<size_t>(at - 1)],
                "uncool: nosuch.ltr: the table does not exist (error 53)");
    } else {
      EXPECT_TRUE(lines[static_cast<size_t>(at - 1)].starts_with("$ "))
          << lines[static_cast<size_t>(at - 1)];
    }
    EXPECT_EQ(session.shows("KEEP-ME"), c.kept);
    EXPECT_EQ(session.tmux().show("#{alternate_on}"), "0");
    EXPECT_EQ(session.tmux().show("#{cursor_flag}"), "1");
  }
}

// While the program runs on a terminal that has one, it is on the alternate screen.
TEST(UncoolTerminalTest, TheProgramDrawsOnTheAlternateScreen) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  START_SHELL(session, "sh -i");
  ASSERT_EQ(::mkfifo((session.directory() / "in.fifo").c_str(), 0600), 0);
  session.run_uncool("in.fifo", "; echo DONE=$?");
  const pid_t pid = session.pid();
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(waiting(pid));
  EXPECT_TRUE(eventually([&] { return session.tmux().show("#{alternate_on}") == "1"; }, kPatience));
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(eventually([&] { return session.shows("DONE=143"); }, kPatience));
  EXPECT_EQ(session.tmux().show("#{alternate_on}"), "0");
}

bool same_terminal_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::string_view(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string_view(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

// A table typed at the terminal: Enter ends each line as on DOS, each typed line keeps a row of
// its own, Ctrl-D ends the table, and the terminal's settings come back as they were. With
// standard error elsewhere there is no page, and the lines end as on DOS all the same.
TEST(UncoolTerminalTest, ATableTypedAtTheTerminal) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  struct Case {
    const char* words;
    bool page;  // drawn on the terminal's alternate screen
  };
  for (const Case& c : {Case{"-", true}, Case{"/dev/stdin", true}, Case{"- 2>err.txt", false}}) {
    SCOPED_TRACE(c.words);
    START_SHELL(session, "sh -i");
    const std::optional<termios> before = session.pane_settings();
    ASSERT_TRUE(before.has_value());
    session.run_uncool(c.words, "; echo DONE=$?");
    const pid_t pid = session.pid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(eventually(
        [&] {
          return (!c.page || session.tmux().show("#{alternate_on}") == "1") &&
                 catches_signal(pid, SIGTERM) && process_state(pid) == 'S';
        },
        kPatience));
    // Typed where the cursor stands, which stays shown.
    EXPECT_EQ(session.tmux().show("#{cursor_flag}"), "1") << "the cursor is hidden for typing";
    session.tmux().run("send-keys -t run ab Enter cd Enter");
    ASSERT_TRUE(eventually([&] { return session.shows("cd"); }, kPatience));
    const int ab = session.row_of("ab");
    EXPECT_GE(ab, 0) << "the first line was typed over";
    EXPECT_EQ(session.row_of("cd"), ab + 1);
    session.tmux().run("send-keys -t run C-d");
    ASSERT_TRUE(eventually([&] { return session.shows("DONE=0"); }, kPatience));
    EXPECT_EQ(read_file(session.directory() / "uncool.ltr"), "ba\r\ndc\r\n");
    if (!c.page) {
      EXPECT_EQ(read_file(session.directory() / "err.txt"), "");
    }
    ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
    const std::optional<termios> after = session.pane_settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(same_terminal_settings(*before, *after)) << "settings not given back";
  }
}

// With the terminal's output stopped (Ctrl-S), an ending signal still ends the program, whose
// screen output is dropped, and a stop asked for still stops it. Either way the terminal is given
// back before anyone types Ctrl-Q: its output started again, the alternate screen left and the
// cursor shown, and after an end the shell's line shows.
TEST(UncoolTerminalTest, SignalsActWhileTheTerminalsOutputIsStopped) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    int signal_number;
    const char* ended;  // what the shell shows once output resumes; null: the program stops
  };
  const Case cases[] = {{"SIGTERM", SIGTERM, "DONE=143"},
                        {"SIGHUP", SIGHUP, "DONE=129"},
                        {"SIGTSTP", SIGTSTP, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    START_SHELL(session, "sh -i");
    const std::optional<termios> before = session.pane_settings();
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(::mkfifo((session.directory() / "in.fifo").c_str(), 0600), 0);
    session.run_uncool("in.fifo", "; echo DONE=$?");
    const pid_t pid = session.pid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(waiting(pid));
    ASSERT_TRUE(
        eventually([&] { return session.tmux().show("#{alternate_on}") == "1"; }, kPatience));
    session.tmux().run("send-keys -t run C-s");
    ASSERT_TRUE(eventually([&] { return session.output_stopped(); }, kPatience));
    ::kill(pid, c.signal_number);
    if (c.ended != nullptr) {
      EXPECT_TRUE(eventually(
          [&] {
            const char s = process_state(pid);
            return s == 'Z' || s == '?';
          },
          kPatience))
          << "still " << process_state(pid);
    } else {
      EXPECT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience))
          << "not stopped: " << process_state(pid);
    }
    EXPECT_TRUE(eventually(
        [&] {
          return session.tmux().show("#{alternate_on}") == "0" &&
                 session.tmux().show("#{cursor_flag}") == "1";
        },
        kPatience))
        << "not given back: alternate_on=" << session.tmux().show("#{alternate_on}")
        << " cursor_flag=" << session.tmux().show("#{cursor_flag}");
    EXPECT_TRUE(eventually(
        [&] {
          const std::optional<termios> now = session.pane_settings();
          return now && same_terminal_settings(*before, *now);
        },
        kPatience))
        << "settings not given back";
    if (c.ended != nullptr) {
      EXPECT_TRUE(eventually([&] { return session.shows(c.ended); }, kPatience))
          << "the shell's output is still stopped";
    } else {
      ::kill(pid, SIGKILL);
    }
    session.tmux().run("send-keys -t run C-q");
    if (c.ended != nullptr) {
      EXPECT_TRUE(eventually([&] { return session.shows(c.ended); }, kPatience));
    }
  }
}

// A table that the program fails on at its end, with a report: a line read where the data had
// ended (error 62).
std::string table_failing_at_its_end() { return "\r" + std::string(255, 'a') + "\x1a"; }

// How many rows show the text.
int rows_showing(const ShellSession& session, const std::string& text) {
  int count = 0;
  for (const std::string& line : session.lines()) count += line.find(text) != std::string::npos;
  return count;
}

// The report's write waits while Ctrl-S has stopped the terminal's output. A stop sent from
// elsewhere then (kill -TSTP, which unlike Ctrl-Z does not start the output again) stops the
// program with the terminal as it was found: the shell's screen, the cursor shown, the settings.
// What the write still held is never sent: after "bg" the job ends in the background, nothing
// drawn from there and its report written once, below the shell's lines; after "fg" it draws
// again and ends as ever. A signal that ends the run, stopped or not, leaves nothing of its page
// on the shell's screen.
TEST(UncoolTerminalTest, AStopOrASignalWhileCtrlSHoldsUpAWrite) {
  struct Case {
    const char* name;
    int signal_number;
    const char* then;   // typed once the program has stopped; null: no stop
    const char* ended;  // a row the shell then shows; null: the program's end is waited for
    bool report;        // the report is on the shell's screen at the end
  };
  const Case cases[] = {
      {"kill -TSTP, then bg", SIGTSTP, "bg; wait %1; echo BG=$?", "BG=62", true},
      {"kill -TSTP, then fg", SIGTSTP, "fg; echo FG=$?", "FG=62", true},
      {"kill -TSTP, then kill %1", SIGTSTP, "kill %1", nullptr, false},
      {"SIGTERM", SIGTERM, nullptr, "DONE=143", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    START_SHELL(session, "bash --norc --noprofile -i");
    const std::optional<termios> before = session.pane_settings();
    ASSERT_TRUE(before.has_value());
    const std::string fifo = session.directory() / "in.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    session.run_uncool("in.fifo", c.then != nullptr ? "" : "; echo DONE=$?");
    const pid_t pid = session.pid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(waiting(pid));
    ASSERT_TRUE(
        eventually([&] { return session.tmux().show("#{alternate_on}") == "1"; }, kPatience));
    session.tmux().run("send-keys -t run C-s");
    ASSERT_TRUE(eventually([&] { return session.output_stopped(); }, kPatience));
    // A reader of the test's own shows when the program has taken the whole table; it then
    // sleeps only in the report's write.
    const int looker = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(looker, 0);
    feed_fifo(fifo, table_failing_at_its_end());
    EXPECT_TRUE(eventually(
        [&] {
          int left = -1;
          return ::ioctl(looker, FIONREAD, &left) == 0 && left == 0 && process_state(pid) == 'S';
        },
        kPatience));
    ::close(looker);
    ::kill(pid, c.signal_number);
    auto given_back = [&] {
      const std::optional<termios> now = session.pane_settings();
      return session.tmux().show("#{alternate_on}") == "0" &&
             session.tmux().show("#{cursor_flag}") == "1" && now &&
             same_terminal_settings(*before, *now);
    };
    if (c.then != nullptr) {
      ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience))
          << "not stopped: " << process_state(pid);
      EXPECT_TRUE(eventually(given_back, kPatience))
          << "stopped with the terminal held: alternate_on="
          << session.tmux().show("#{alternate_on}")
          << " cursor_flag=" << session.tmux().show("#{cursor_flag}");
      ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
      session.tmux().type(c.then);
    }
    // Each case goes on to the next when it fails: one cannot hide the others.
    const bool ended = eventually(
        [&] {
          if (c.ended != nullptr) return session.shows(c.ended);
          const char state = process_state(pid);
          return (state == '?' || state == 'Z') && session.prompt_shown();
        },
        kPatience);
    if (!ended) {
      ADD_FAILURE() << "never ended: " << process_state(pid);
      for (const std::string& line : session.lines()) std::cerr << "| " << line << "\n";
      continue;
    }
    EXPECT_EQ(rows_showing(session, "Error 62  at pgm-ctr: 85"), c.report ? 1 : 0);
    EXPECT_TRUE(eventually(given_back, kPatience))
        << "not given back: alternate_on=" << session.tmux().show("#{alternate_on}")
        << " cursor_flag=" << session.tmux().show("#{cursor_flag}");
  }
}

// A table typed for a job in the background is not read from there, where the read would stop
// the job and, once it is brought to the foreground, keep the terminal from being taken until a
// line has been typed: "fg" brings the page at once, and the typing goes there.
TEST(UncoolTerminalTest, ATableTypedForAJobInTheBackground) {
  START_SHELL(session, "bash --norc --noprofile -i");
  session.run_uncool("-", " &");
  const pid_t pid = session.pid();
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(waiting(pid));
  ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
  session.tmux().type("fg; echo DONE=$?");
  ASSERT_TRUE(eventually(
      [&] { return session.tmux().show("#{alternate_on}") == "1" && process_state(pid) == 'S'; },
      kPatience))
      << "the terminal is not taken in the foreground: " << process_state(pid);
  session.tmux().run("send-keys -t run ab Enter C-d");
  ASSERT_TRUE(eventually([&] { return session.shows("DONE=0"); }, kPatience));
  EXPECT_EQ(read_file(session.directory() / "uncool.ltr"), "ba\r\n");
}

// Ctrl-Z while a table is typed, then "fg": the page comes back as it was, with the lines typed
// so far, and the typing goes on below them.
TEST(UncoolTerminalTest, TypingStoppedAndBroughtBackKeepsTheLinesTyped) {
  START_SHELL(session, "bash --norc --noprofile -i");
  session.run_uncool("-");
  const pid_t pid = session.pid();
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(eventually(
      [&] {
        return session.tmux().show("#{alternate_on}") == "1" && catches_signal(pid, SIGTSTP) &&
               process_state(pid) == 'S';
      },
      kPatience));
  session.tmux().run("send-keys -t run ab Enter");
  // Read, or Ctrl-Z would throw the line away with the rest of the terminal's input.
  ASSERT_TRUE(
      eventually([&] { return session.shows("ab") && session.typing_read(); }, kPatience));
  const int ab = session.row_of("ab");
  session.tmux().run("send-keys -t run C-z");
  ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience));
  ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
  session.tmux().type("fg; echo DONE=$?");
  EXPECT_TRUE(eventually(
      [&] {
        return session.tmux().show("#{alternate_on}") == "1" && process_state(pid) == 'S' &&
               session.row_of("ab") == ab;
      },
      kPatience))
      << "the lines typed are gone: row " << session.row_of("ab") << ", not " << ab;
  session.tmux().run("send-keys -t run cd Enter");
  ASSERT_TRUE(eventually([&] { return session.shows("cd"); }, kPatience));
  EXPECT_EQ(session.row_of("cd"), ab + 1);
  session.tmux().run("send-keys -t run C-d");
  ASSERT_TRUE(eventually([&] { return session.shows("DONE=0"); }, kPatience));
  EXPECT_EQ(read_file(session.directory() / "uncool.ltr"), "ba\r\ndc\r\n");
}

// With "stty tostop" the system stops a job in the background that writes to the terminal
// (SIGTTOU). The program draws nothing from the background, so a clean run ends there as ever;
// a failing one stops at its report, written on the shell's screen once "fg" lets it go on.
TEST(UncoolTerminalTest, UnderTostopOnlyAReportStopsAJobInTheBackground) {
  START_SHELL(session, "bash --norc --noprofile -i");
  write_file(session.directory() / "T.TXT", "ab\r\n");
  session.tmux().type("stty tostop; $U T.TXT & wait %1; echo BG=$?");
  ASSERT_TRUE(eventually([&] { return session.shows("BG=0"); }, kPatience));
  EXPECT_EQ(read_file(session.directory() / "uncool.ltr"), "ba\r\n");
  session.run_uncool("nosuch.ltr", " &");
  const pid_t pid = session.pid();
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience))
      << "not stopped at its report: " << process_state(pid);
  ASSERT_TRUE(eventually([&] { return session.prompt_shown(); }, kPatience));
  session.tmux().type("fg; echo FG=$?; stty -tostop");
  ASSERT_TRUE(eventually([&] { return session.shows("FG=53"); }, kPatience));
  const int at = session.row_of("FG=53");
  ASSERT_GT(at, 1);
  EXPECT_EQ(session.lines()[static_cast<size_t>(at - 2)], "Error 53  at pgm-ctr: 38");
}

// SIGTSTP as the program takes the terminal: the stop is caught by then, so the process stops
// with the terminal given back (its control keys echoed again), however close the two come.
TEST(UncoolTerminalTest, AStopAtStartUpFindsTheTerminalGivenBack) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  START_SHELL(session, "sh -i");
  ASSERT_EQ(::mkfifo((session.directory() / "in.fifo").c_str(), 0600), 0);
  for (int attempt = 0; attempt < 30; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    session.run_uncool("in.fifo");
    const pid_t pid = session.pid();
    ASSERT_NE(pid, 0);
    // The moment the program's settings reach the terminal.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() < until) {
      const std::optional<termios> now = session.pane_settings();
      taken = now && (now->c_lflag & ECHOCTL) == 0;
    }
    ASSERT_TRUE(taken);
    ::kill(pid, SIGTSTP);
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }, kPatience));
    const std::optional<termios> stopped = session.pane_settings();
    ASSERT_TRUE(stopped.has_value());
    EXPECT_NE(stopped->c_lflag & ECHOCTL, 0u) << "stopped with the terminal still held";
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(eventually(
        [&] {
          const char state = process_state(pid);
          return (state == '?' || state == 'Z') && session.prompt_shown();
        },
        kPatience));
    if (HasFailure()) break;
  }
}

// Standard error a pipe that another writer has filled: the report's write waits, and an ending
// signal ends it with the program's status, the report dropped.
TEST(UncoolTerminalTest, ASignalEndsAReportThatAFullPipeHoldsUp) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    int signal_number;
    int status;
  };
  const Case cases[] = {{"SIGTERM", SIGTERM, 143}, {"SIGINT", SIGINT, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    int ends[2];
    ASSERT_TRUE(testing::make_full_pipe(ends));
    testing::ProcessOptions options;
    options.standard_error = ends[1];
    options.deadline = kPatience;
    testing::UncoolProcess program(directory.path(), {"nosuch.ltr"}, options);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(eventually(
        [&] {
          return catches_signal(program.pid(), c.signal_number) &&
                 process_state(program.pid()) == 'S';
        },
        kPatience));
    std::this_thread::sleep_for(100ms);  // into the report's write
    ::kill(program.pid(), c.signal_number);
    const testing::ProcessRun run = program.finish();
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_FALSE(run.timed_out) << "still writing its report";
    EXPECT_EQ(run.ending_signal, c.signal_number);
    EXPECT_EQ(run.status, c.status);
  }
}

}  // namespace
}  // namespace uncool
