#include "platform/host/host_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/host/teletype_screen.h"
#include "platform/host/terminal_screen.h"
#include "platform/host/unique_fd.h"

namespace uncool::host {

namespace {

std::unique_ptr<HostScreen> make_screen() {
  int fd;
  do {
    fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return std::make_unique<TerminalScreen>(UniqueFd(fd));
  return std::make_unique<TeletypeScreen>(STDERR_FILENO);
}

}  // namespace

HostMachine::HostMachine(int argument_count, const char* const* arguments,
                         const char* const* environment)
    : video_(make_screen()),
      keyboard_(STDIN_FILENO),
      process_(argument_count, arguments, environment, hardware_.vectors(), video_),
      files_(hardware_.vectors()),
      machine_{process_, files_, video_, keyboard_, hardware_, {nullptr, nullptr}} {}

}  // namespace uncool::host
