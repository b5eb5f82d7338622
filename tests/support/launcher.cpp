#include "support/launcher.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "support/shell_quoted.h"
// Written by CMake: kLauncherWords, the launcher's words, ended by nullptr.
#include "uncool_test_launcher.h"

namespace uncool::testing {

std::vector<std::string> launched(const std::string& program) {
  std::vector<std::string> words;
  for (const char* const* word = kLauncherWords; *word != nullptr; ++word) words.emplace_back(*word);
  words.push_back(program);
  return words;
}

std::string launched_command(const std::string& program) {
  std::string command;
  for (const std::string& word : launched(program)) {
    if (!command.empty()) command += ' ';
    command += shell_quoted(word);
  }
  return command;
}

bool launched_under_qemu_user() {
  if (kLauncherWords[0] == nullptr) return false;
  const std::string first = kLauncherWords[0];
  return first.substr(first.find_last_of('/') + 1).starts_with("qemu-");
}

namespace {

// Whether a process that makes a pseudo-terminal its controlling one sees it as its session's.
bool session_terminal_seen() {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return true;  // nothing to ask
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(2);
    ::_exit(::tcgetsid(slave) == ::getsid(0) ? 0 : 1);
  }
  ::close(slave);
  int status = 0;
  while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(master);
  return child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 1;
}

}  // namespace

std::optional<std::string> terminal_session_unseen() {
  static const bool seen = session_terminal_seen();
  if (seen) return std::nullopt;
  return "the emulator's tcgetsid (TIOCGSID) answers a number that is not the session's, so the "
         "program cannot find its controlling terminal";
}

}  // namespace uncool::testing
