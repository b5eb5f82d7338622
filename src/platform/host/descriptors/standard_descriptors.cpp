#include "platform/host/descriptors/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

void open_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is this one: those below it are open.
    const int opened = open_retrying("/dev/null", O_RDWR | O_NOCTTY);
    // Without /dev/null there is nothing better to put there; the descriptor stays closed.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace uncool::host
