#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

namespace uncool::host {

// open(2), tried again while a signal interrupts it: the ending signals are caught without
// SA_RESTART. The descriptor, or -1 with errno set.
inline int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace uncool::host
