/*
 * Reads a file or standard input to its end in chunks and returns either all the bytes or the
 * system's error text, never a part of the input beside an error.
 */
#include "uncool_pc/scenario/scenario_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace uncool::sim {

ScenarioSource read_scenario_source(const std::string& path) {
  ScenarioSource source;
  const bool standard_input = path == "-";
  int fd = STDIN_FILENO;
  if (!standard_input) {
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      source.reason = std::strerror(errno);
      return source;
    }
  }
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      source.text.append(chunk, static_cast<size_t>(got));
    } else if (got == 0) {
      // Only the end of the input sets this, so an empty file counts as read, with empty text.
      source.read = true;
      break;
    } else if (errno != EINTR) {
      source.reason = std::strerror(errno);
      // What arrived before the failure is dropped, so that a broken read cannot pass for a short
      // scenario.
      source.text.clear();
      break;
    }
  }
  if (!standard_input) ::close(fd);
  return source;
}

}  // namespace uncool::sim
