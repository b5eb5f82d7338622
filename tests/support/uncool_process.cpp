#include "support/uncool_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/descriptor_limit.h"
#include "support/launcher.h"
#include "support/read_until_end.h"

namespace uncool::testing {

namespace {

// Standard error without the line qemu-user writes of its own when the emulated program dies by
// a signal that would dump core ("qemu: uncaught target signal 3 (Quit) - core dumped", also
// when the program's core limit kept it from writing one): the program's words alone.
std::string without_emulator_lines(std::string text) {
  if (!launched_under_qemu_user()) return text;
  constexpr std::string_view kEmulatorLine = "qemu: uncaught target signal ";
  for (size_t at = 0; (at = text.find(kEmulatorLine, at)) != std::string::npos;) {
    if (at != 0 && text[at - 1] != '\n') {
      at += kEmulatorLine.size();
      continue;
    }
    const size_t end = text.find('\n', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
  return text;
}

// A wait status no process ends with: the program was waited for elsewhere.
constexpr int kStatusLost = -1;

// What a memory file holds, read without moving the offset that the program writes at.
std::string memory_file_contents(int fd) {
  std::string all;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(all.size()));
    if (got > 0) {
      all.append(chunk, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return all;
    }
  }
}

// Nothing of the developer's that could change the program's answers.
std::vector<std::string> environment_with(const std::vector<std::string>& entries) {
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
  if (const char* tmpdir = std::getenv("TMPDIR")) {
    environment.push_back(std::string("TMPDIR=") + tmpdir);
  }
  for (const char* port : {"UNCOOL_COM1=", "UNCOOL_COM2="}) {
    const bool named = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
      return entry.starts_with(port);
    });
    if (!named) environment.push_back(std::string(port) + kMissingPort);
  }
  environment.insert(environment.end(), entries.begin(), entries.end());
  return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

bool on_terminal(Streams streams) {
  return streams == Streams::kTerminal || streams == Streams::kTerminalWithErrorCaught;
}

// The descriptors the child makes its standard streams from; -1 where there is none.
struct ChildDescriptors {
  int null = -1;
  int output = -1;
  int error = -1;
  int terminal = -1;  // the pseudo-terminal's slave side
  int input = -1;     // the reading end of the standard input's pipe
};

// In the child, between fork and exec: only calls that are safe there. The descriptors given
// close on exec; their copies as standard streams stay open.
[[noreturn]] void become_program(const std::string& directory, const ProcessOptions& start,
                                 const ChildDescriptors& from, bool limit_descriptors,
                                 std::vector<char*>& argv, std::vector<char*>& envp) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGXFSZ}) {
    ::signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::setsid();
  if (from.terminal >= 0) {
    if (::ioctl(from.terminal, TIOCSCTTY, 0) != 0) ::_exit(125);
    ::dup2(from.terminal, STDIN_FILENO);
    ::dup2(from.terminal, STDOUT_FILENO);
    ::dup2(start.streams == Streams::kTerminal ? from.terminal : from.error, STDERR_FILENO);
  } else {
    ::dup2(from.null, STDIN_FILENO);
    ::dup2(from.output, STDOUT_FILENO);
    ::dup2(from.error, STDERR_FILENO);
    if (start.streams == Streams::kClosed) {
      ::close(STDOUT_FILENO);
      ::close(STDERR_FILENO);
    }
  }
  if (from.input >= 0) ::dup2(from.input, STDIN_FILENO);
  if (start.standard_input_descriptor >= 0) ::dup2(start.standard_input_descriptor, STDIN_FILENO);
  if (start.standard_output >= 0) ::dup2(start.standard_output, STDOUT_FILENO);
  if (start.standard_error >= 0) ::dup2(start.standard_error, STDERR_FILENO);
  if (start.standard_output_closed) ::close(STDOUT_FILENO);
  if (start.run_as) {
    const gid_t group = start.run_as->group;
    if (::setgroups(1, &group) != 0 || ::setresgid(group, group, group) != 0 ||
        ::setresuid(start.run_as->user, start.run_as->user, start.run_as->user) != 0) {
      ::_exit(124);
    }
  }
  if (start.file_size_limit) {
    const rlimit limit{*start.file_size_limit, *start.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(123);
  }
  if (limit_descriptors) {
    const rlimit limit{*start.descriptor_limit, *start.descriptor_limit};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(123);
  }
  if (start.core_file_limit) {
    // Raised as far as the hard limit lets an unprivileged test.
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = std::min(*start.core_file_limit, limit.rlim_max);
    if (::setrlimit(RLIMIT_CORE, &limit) != 0) ::_exit(123);
  }
  if (::chdir(directory.c_str()) != 0) ::_exit(126);
  if (start.traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(122);
  ::execve(argv.front(), argv.data(), envp.data());
  ::_exit(127);
}

// A pipe holding the bytes whole. Its writing end is closed, so that the reader sees them and
// then the end, unless `writer` is given to keep it. The reading end, or -1 when the bytes do not
// fit the pipe's buffer.
int pipe_holding(const std::string& bytes, int* writer = nullptr) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const bool whole =
      ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (whole && writer != nullptr) {
    *writer = ends[1];
  } else {
    ::close(ends[1]);
  }
  if (whole) return ends[0];
  ::close(ends[0]);
  return -1;
}

void close_if_open(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

UncoolProcess::UncoolProcess(const std::string& directory,
                             const std::vector<std::string>& arguments,
                             const ProcessOptions& options)
    : options_(options) {
  std::vector<std::string> words = launched(options.program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = environment_with(options.environment);
  DescriptorLimitStart limit;
  if (options.descriptor_limit) {
    limit = descriptor_limit_start(options.program, *options.descriptor_limit);
    environment.insert(environment.end(), limit.environment.begin(), limit.environment.end());
  }
  std::vector<char*> argv = pointers_to(words);
  std::vector<char*> envp = pointers_to(environment);

  output_ = ::memfd_create("stdout", MFD_CLOEXEC);
  error_ = ::memfd_create("stderr", MFD_CLOEXEC);
  ChildDescriptors from;
  from.output = output_;
  from.error = error_;
  if (on_terminal(options.streams)) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&terminal_, &from.terminal, nullptr, nullptr, &size) != 0) return;
    // Neither side may reach the program as anything but its standard streams.
    ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    ::fcntl(from.terminal, F_SETFD, FD_CLOEXEC);
  }
  if (options.standard_input) {
    from.input = pipe_holding(*options.standard_input,
                              options.standard_input_stays_open ? &input_writer_ : nullptr);
    if (from.input < 0) {
      close_if_open(from.terminal);
      return;
    }
  }
  from.null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_ = ::fork();
  if (pid_ == 0) become_program(directory, options_, from, limit.set_before_exec, argv, envp);
  // The program holds the terminal's slave side alone, so its end is seen as the terminal's.
  close_if_open(from.terminal);
  close_if_open(from.input);
  close_if_open(from.null);
}

UncoolProcess::~UncoolProcess() {
  if (started() && !wait_status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  close_if_open(output_);
  close_if_open(error_);
  close_if_open(terminal_);
  close_if_open(input_writer_);
}

bool UncoolProcess::running() {
  if (!started() || wait_status_) return false;
  int status = 0;
  const pid_t ended = ::wait4(pid_, &status, WNOHANG, &usage_);
  if (ended == pid_) {
    wait_status_ = status;
  } else if (ended < 0 && errno != EINTR) {
    wait_status_ = kStatusLost;
  }
  return !wait_status_;
}

void UncoolProcess::take_terminal_output(int timeout_ms) {
  pollfd ready{terminal_, POLLIN, 0};
  // Without a terminal this only waits.
  const nfds_t count = terminal_ >= 0 ? 1 : 0;
  if (::poll(&ready, count, timeout_ms) <= 0 || count == 0) return;
  char chunk[4096];
  const ssize_t got = ::read(terminal_, chunk, sizeof chunk);
  if (got > 0) {
    terminal_output_.append(chunk, static_cast<size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    ::close(terminal_);
    terminal_ = -1;
  }
}

ProcessRun UncoolProcess::finish() {
  ProcessRun run;
  if (!started()) return run;
  run.started = true;
  const auto until = std::chrono::steady_clock::now() + options_.deadline;
  while (running()) {
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      wait_status_ = kStatusLost;
      run.timed_out = true;
      break;
    }
    take_terminal_output(1);
  }
  if (terminal_ >= 0) {
    // The slave side is closed now: what is still on its way comes, then EIO.
    terminal_output_ += read_until_end(terminal_);
    ::close(terminal_);
    terminal_ = -1;
  }
  close_if_open(input_writer_);
  input_writer_ = -1;
  const int status = wait_status_.value_or(kStatusLost);
  if (status != kStatusLost && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  } else if (status != kStatusLost && WIFSIGNALED(status)) {
    run.ending_signal = WTERMSIG(status);
    run.core_dumped = WCOREDUMP(status);
    run.status = 128 + run.ending_signal;
  }
  run.max_resident_kib = usage_.ru_maxrss;
  run.standard_output = memory_file_contents(output_);
  run.standard_error = without_emulator_lines(memory_file_contents(error_));
  run.terminal = terminal_output_;
  return run;
}

ProcessRun run_uncool(const std::string& directory, const std::vector<std::string>& arguments,
                      const ProcessOptions& options) {
  UncoolProcess program(directory, arguments, options);
  if (program.started() && options.while_running) options.while_running(program.pid());
  return program.finish();
}

std::optional<RunAs> unprivileged_user() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
  return RunAs{nobody->pw_uid, nobody->pw_gid};
}

std::optional<std::string> not_loaded(const ProcessRun& run) {
  if (run.status != 127) return std::nullopt;
  const size_t at = run.standard_error.find("error while loading shared libraries");
  if (at == std::string::npos) return std::nullopt;
  return "the loader cannot start the program with so few descriptors: " +
         first_line(run.standard_error);
}

std::string first_line(const std::string& text) {
  const size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end + 1);
}

}  // namespace uncool::testing
