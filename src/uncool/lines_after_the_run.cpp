#include "uncool/lines_after_the_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <span>

#include "platform/host/descriptors/descriptor_not_blocking.h"
#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/descriptors/unique_fd.h"

namespace uncool::host {

void write_lines_after_the_run(std::string_view lines, HostSignals& signals) {
  if (lines.empty()) return;
  const UniqueFd own = own_descriptor_not_blocking(STDERR_FILENO);
  struct stat info;
  const bool regular = ::fstat(STDERR_FILENO, &info) == 0 && S_ISREG(info.st_mode);
  // Standard error as handed over may block; a signal that comes during its write ends it, but
  // once one has come a write that blocks would wait for ever.
  if (!own.valid() && !regular && signals.recorded() != 0) return;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(lines.data()),
                                       lines.size());
  write_fully(own.valid() ? own.get() : STDERR_FILENO, bytes, &signals);
}

}  // namespace uncool::host
