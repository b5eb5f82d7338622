#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

namespace uncool::host {

// A system call tried again while a signal interrupts it: the ending signals are caught without
// SA_RESTART. Its result, which is -1 with errno set when it fails.
template <class Call>
auto retrying_interrupted(Call&& call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// open(2), tried again while a signal interrupts it. The descriptor, or -1 with errno set.
inline int open_retrying(const char* path, int flags, mode_t mode = 0) {
  return retrying_interrupted([&] { return ::open(path, flags, mode); });
}

}  // namespace uncool::host
