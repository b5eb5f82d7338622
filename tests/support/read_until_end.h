#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

namespace uncool::testing {

// Everything a descriptor gives from where it stands: up to its end, an error (EIO once the other
// side of a pseudo-terminal has gone) or, on a descriptor that does not block, what is there now.
inline std::string read_until_end(int fd) {
  std::string all;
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

}  // namespace uncool::testing
