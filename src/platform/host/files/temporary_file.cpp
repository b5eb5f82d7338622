#include "platform/host/files/temporary_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

std::string temporary_directory() {
  const char* directory = std::getenv("TMPDIR");
  return directory == nullptr || *directory == '\0' ? std::string("/tmp") : std::string(directory);
}

TemporaryFile open_temporary_file(const std::string& directory, TemporaryKind kind) {
  TemporaryFile file;
  int fd;
  if (kind == TemporaryKind::kUnnamed) {
    fd = open_retrying(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } else {
    std::string pattern = directory + "/uncool-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0 && ::unlink(pattern.c_str()) != 0) {
      const int error = errno;
      ::close(fd);
      fd = -1;
      errno = error;
    }
  }
  if (fd < 0) {
    file.error_number = errno;
    return file;
  }
  file.fd = UniqueFd(fd);
  return file;
}

TemporaryFile open_temporary_file(const std::string& directory) {
  TemporaryFile file = open_temporary_file(directory, TemporaryKind::kUnnamed);
  // A file system without unnamed files says so with one of these two.
  if (file.error_number == EOPNOTSUPP || file.error_number == EISDIR) {
    file = open_temporary_file(directory, TemporaryKind::kNamedThenUnlinked);
  }
  return file;
}

}  // namespace uncool::host
