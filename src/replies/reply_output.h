#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace uncool {

// Writes the reply to --help or --version on standard output and gives the exit status: 0 when
// every byte went, else 1 after "PROGRAM: write error: REASON" on standard error, as the core
// utilities say it (a full disk, a closed or broken pipe). SIGPIPE and SIGXFSZ are ignored from
// here on, so that a pipe whose reader has gone and the file size limit fail the write like a
// full disk instead of ending the process without a word.
inline int reply_on_standard_output(std::string_view program, std::string_view reply) {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  size_t written = 0;
  int failure = 0;
  while (written < reply.size()) {
    const ssize_t now = ::write(STDOUT_FILENO, reply.data() + written, reply.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) {
      failure = now < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<size_t>(now);
  }
  if (failure == 0) return 0;
  std::string message(program);
  message += ": write error: ";
  message += std::strerror(failure);
  message += '\n';
  [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, message.data(), message.size());
  return 1;
}

}  // namespace uncool
