#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace uncool::testing {

// A pipe whose buffer is full and whose reader never reads: a write to it waits until the pipe
// is drained. Its write end blocks again, as a caller hands a program its standard error.
// Returns false when no pipe could be made; `ends` holds both ends otherwise.
inline bool make_full_pipe(int (&ends)[2]) {
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  const std::string filler(4096, 'x');
  while (::write(ends[1], filler.data(), filler.size()) > 0) {
  }
  ::fcntl(ends[1], F_SETFL, 0);
  return true;
}

}  // namespace uncool::testing
