#include "frame/command_tail.h"

#include <algorithm>

#include "strings/string_operations.h"

namespace uncool {

Temporary command_tail_string(RunTime& run_time) {
  std::span<const uint8_t> tail = run_time.machine.process.command_tail();
  size_t start = 0;
  while (start < tail.size() && tail[start] == ' ') ++start;
  // A host command line can be longer than any string value; the name is cut to 255 anyway.
  size_t length = std::min(tail.size() - start, size_t{kMaxStringLength});
  return make_string(run_time.strings, tail.subspan(start, length));
}

}  // namespace uncool
