#include "platform/host/descriptors/descriptor_not_blocking.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

UniqueFd own_descriptor_not_blocking(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) return {};
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return UniqueFd(open_retrying(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

}  // namespace uncool::host
