#include "support/uncool_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace uncool::testing {

namespace {

std::string contents_of(int fd) {
  std::string all;
  ::lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      all.append(chunk, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return all;
    }
  }
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void become_program(const std::string& directory, const ProcessOptions& start, int out,
                                 int err, std::vector<char*>& argv, std::vector<char*>& envp) {
  ::setsid();
  const int null_fd = ::open("/dev/null", O_RDONLY);
  ::dup2(null_fd, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  if (start.run_as) {
    const gid_t group = start.run_as->group;
    if (::setgroups(1, &group) != 0 || ::setresgid(group, group, group) != 0 ||
        ::setresuid(start.run_as->user, start.run_as->user, start.run_as->user) != 0) {
      ::_exit(124);
    }
  }
  if (::chdir(directory.c_str()) != 0) ::_exit(126);
  ::execve(UNCOOL_BINARY, argv.data(), envp.data());
  ::_exit(127);
}

}  // namespace

ProcessRun run_uncool(const std::string& directory, const std::vector<std::string>& arguments,
                      const ProcessOptions& start) {
  std::vector<std::string> words = {UNCOOL_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
  if (const char* tmpdir = std::getenv("TMPDIR")) {
    environment.push_back(std::string("TMPDIR=") + tmpdir);
  }
  environment.insert(environment.end(), start.environment.begin(), start.environment.end());
  std::vector<char*> argv = pointers_to(words);
  std::vector<char*> envp = pointers_to(environment);

  ProcessRun run;
  const int out = ::memfd_create("stdout", MFD_CLOEXEC);
  const int err = ::memfd_create("stderr", MFD_CLOEXEC);
  const pid_t child = ::fork();
  if (child == 0) become_program(directory, start, out, err, argv, envp);
  if (child > 0) {
    if (start.while_running) start.while_running(child);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.max_resident_kib = usage.ru_maxrss;
  }
  run.standard_output = contents_of(out);
  run.standard_error = contents_of(err);
  ::close(out);
  ::close(err);
  return run;
}

std::optional<RunAs> unprivileged_user() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
  return RunAs{nobody->pw_uid, nobody->pw_gid};
}

}  // namespace uncool::testing
