#pragma once

#include <string>

#include "platform/host/descriptors/unique_fd.h"

namespace uncool::host {

// How a temporary file is made: without a name where the file system can, else under a name that
// is taken away at once. Either way nothing of it stays behind once its descriptor is closed.
enum class TemporaryKind { kUnnamed, kNamedThenUnlinked };

// A new empty temporary file open for reading and writing, or the errno that stopped it.
struct TemporaryFile {
  UniqueFd fd;
  int error_number = 0;
};

// The directory for temporary files: TMPDIR when it is set and not empty, else /tmp.
std::string temporary_directory();

// Makes one in `directory` the way `kind` says.
TemporaryFile open_temporary_file(const std::string& directory, TemporaryKind kind);

// Makes one in `directory`: unnamed, falling back to a name only where the file system cannot
// make unnamed files; any other failure is the answer.
TemporaryFile open_temporary_file(const std::string& directory);

}  // namespace uncool::host
