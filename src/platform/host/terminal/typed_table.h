#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>

#include "platform/host/process/reads_watcher.h"

namespace uncool::host {

// A table typed at a terminal, where the program reads it (`-`, `/dev/stdin` on a terminal),
// whatever the screen is: the terminal ends a typed line where Enter is pressed with LF (its
// ICRNL), typed-ahead lines included, and the program reads CR there, as DOS gives for Enter. A
// read of a line brings no more than that line, so its last byte is the one Enter gave. What each
// such read brought is then shown to `echoed_on`, whose terminal echoed it.
class TypedTable final : public ReadsWatcher {
 public:
  // `device`: the terminal device (its st_rdev) the table is typed at, which /dev/tty does not
  // name; none for a table that is not typed.
  explicit TypedTable(std::optional<dev_t> device) : device_(device) {}

  void after_read(int fd, std::span<uint8_t> bytes) override;
  void echoed_on(ReadsWatcher& watcher) { echoed_on_ = &watcher; }
  // Whether `fd` is the terminal the table is typed at.
  bool is_typed_at(int fd) const;
  std::optional<dev_t> device() const { return device_; }

 private:
  std::optional<dev_t> device_;
  ReadsWatcher* echoed_on_ = nullptr;
};

// The terminal device the table is typed at: the command line names standard input, which is a
// terminal; nothing otherwise.
std::optional<dev_t> table_typed_at(int argument_count, const char* const* arguments);

}  // namespace uncool::host
