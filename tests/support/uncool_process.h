#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace uncool::testing {

// A device path that cannot exist: where a run's serial ports point unless a test names one.
inline constexpr char kMissingPort[] = "/nonexistent/uncool-serial-port";

// A user and group to run the program as, in place of the test's own.
struct RunAs {
  uid_t user = 0;
  gid_t group = 0;
};

// Where the program's standard streams go. Without a terminal the program has a session of its
// own, so /dev/tty cannot open either.
enum class Streams {
  kCaught,  // standard input /dev/null, output and error caught in memory files
  kClosed,  // standard input /dev/null, output and error closed, as some schedulers start it
  // A pseudo-terminal of the run's own, 80 by 25, is the controlling terminal and every standard
  // stream; what it receives is caught.
  kTerminal,
  kTerminalWithErrorCaught,  // the same, but standard error goes to a memory file
};

// What else a run of the built uncool gets.
struct ProcessOptions {
  // The built program to start: uncool, or uncool-pc; through the build's launcher, if any
  // (support/launcher.h).
  std::string program = UNCOOL_BINARY;
  // Beside PATH and TMPDIR. The serial ports name a missing device unless an entry names one, so
  // that no run can reach the machine's real ports.
  std::vector<std::string> environment;
  std::optional<RunAs> run_as;
  Streams streams = Streams::kCaught;
  // Given through a pipe in place of the standard input above; small enough for the pipe's
  // buffer, as it is written whole when the program starts.
  std::optional<std::string> standard_input;
  // A descriptor of the test's that the program gets as its standard input in place of the
  // above (a file read up to some offset, a socket), sharing its open file with the test; -1: none.
  int standard_input_descriptor = -1;
  // A descriptor of the test's that the program gets as its standard output in place of the caught
  // one (a pipe whose reader has gone, say); -1: none.
  int standard_output = -1;
  // Standard output closed, standard error caught, as `>&-` starts it.
  bool standard_output_closed = false;
  // A descriptor of the test's for standard error in place of the caught one (a pipe that
  // another writer has filled, say); -1: none.
  int standard_error = -1;
  // The test keeps the writing end of that pipe open until the run is over, so that the program
  // reading it waits for more instead of finding its end.
  bool standard_input_stays_open = false;
  // Called by run_uncool in the test while the program runs, with its process id. It must not
  // wait on output to a terminal, which is taken in only after it returns.
  std::function<void(pid_t)> while_running;
  // The program is traced by the test (PTRACE_TRACEME) and stops as it starts, so that
  // while_running can take it one system call at a time and detach; it exits with 122 where it
  // cannot be traced.
  bool traced = false;
  // The program's file size limit (RLIMIT_FSIZE, as `ulimit -f` sets it), set in it alone.
  std::optional<rlim_t> file_size_limit;
  // The program's descriptor limit (RLIMIT_NOFILE, as `ulimit -n` sets it), set in it alone: 3
  // leaves it its standard streams and nothing more. How it is set: support/descriptor_limit.h.
  std::optional<rlim_t> descriptor_limit;
  // The program's core file size limit (RLIMIT_CORE, as `ulimit -c` sets it), set in it alone, at
  // most to the hard limit.
  std::optional<rlim_t> core_file_limit;
  // Longer than any run needs, counted from when the test starts to wait: a run still going then
  // has hung, and is killed.
  std::chrono::milliseconds deadline = std::chrono::seconds(60);
};

struct ProcessRun {
  bool started = false;  // false when no pseudo-terminal or no process could be made
  // The exit status, or 128 + the signal that ended it; -1 when it was killed at the deadline.
  int status = -1;
  int ending_signal = 0;  // the signal that ended it; 0 when it exited
  bool core_dumped = false;  // and the system wrote a core file of it
  bool timed_out = false;
  std::string standard_output;
  std::string standard_error;
  std::string terminal;  // everything the pseudo-terminal received
  long max_resident_kib = 0;
};

// The built uncool started in a directory with these words for its command line, with only PATH,
// TMPDIR, the serial ports and the given entries in its environment, and the signals as a shell
// leaves them for a program it starts in the foreground: none blocked, none ignored. For a test
// that acts while the program runs; the object kills a program still running when it goes.
class UncoolProcess {
 public:
  UncoolProcess(const std::string& directory, const std::vector<std::string>& arguments,
                const ProcessOptions& options = {});
  ~UncoolProcess();
  UncoolProcess(const UncoolProcess&) = delete;
  UncoolProcess& operator=(const UncoolProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Whether the program has yet to end; does not wait.
  bool running();
  // Waits for the end, taking in what the terminal receives meanwhile, for at most the deadline;
  // then gathers what the run left. Once only.
  ProcessRun finish();

 private:
  void take_terminal_output(int timeout_ms);

  ProcessOptions options_;
  pid_t pid_ = -1;
  int output_ = -1;
  int error_ = -1;
  int terminal_ = -1;      // the pseudo-terminal's master side, while it can give more
  int input_writer_ = -1;  // the writing end of the standard input's pipe, while it is kept
  std::string terminal_output_;
  std::optional<int> wait_status_;
  rusage usage_{};
};

// Starts the program as UncoolProcess does, calls while_running, and finishes the run.
ProcessRun run_uncool(const std::string& directory, const std::vector<std::string>& arguments,
                      const ProcessOptions& options = {});

// The first line of a text with its line end: of a run's standard error, the report, which the
// line that explains it in words follows.
std::string first_line(const std::string& text);

// Why a run says nothing of the program, when the loader could not start it: under a low
// descriptor limit set before it starts, a static program started through an emulator that is
// itself linked with shared libraries (qemu-user) is not even loaded, since the emulator's loader
// opens each library first. Nothing otherwise.
std::optional<std::string> not_loaded(const ProcessRun& run);

// The unprivileged user that a test run as root can drop to, when the system has one.
std::optional<RunAs> unprivileged_user();

}  // namespace uncool::testing
