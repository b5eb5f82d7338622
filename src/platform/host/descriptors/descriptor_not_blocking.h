#pragma once

#include "platform/host/descriptors/unique_fd.h"

namespace uncool::host {

// A descriptor of the caller's own, not blocking, for the pipe or device that `fd` writes to,
// opened through /proc/self/fd; none for a regular file (which does not block), or where it
// cannot be opened (no /proc, a socket). The descriptor handed over keeps its flags: they are
// shared with whoever handed it over.
UniqueFd own_descriptor_not_blocking(int fd);

}  // namespace uncool::host
