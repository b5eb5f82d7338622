#pragma once

#include <cstdint>
#include <span>

namespace uncool::host {

// Shown what a read of the program's brought from a descriptor, which it may change.
class ReadsWatcher {
 public:
  virtual ~ReadsWatcher() = default;

  virtual void after_read(int fd, std::span<uint8_t> bytes) = 0;
};

}  // namespace uncool::host
