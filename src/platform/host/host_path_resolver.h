#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uncool::host {

// What the name is looked up for: an existing file keeps an unmatched final part as given; a
// file to create gets it in lower case, the way host files are usually named.
enum class NameUse : uint8_t { kOpen, kCreate };

// A DOS name as a host path, or the DOS error code of a name that cannot be one.
struct ResolvedName {
  std::string host_path;
  uint16_t error_code = 0;
  bool failed() const { return error_code != 0; }
};

// Turns a DOS name into a host path. "\" and "/" both separate; a leading "C:" is the current
// drive, whose root is the host's root and whose current directory is the working directory; any
// other drive does not exist (3, as DOS's open and create answer it). Each part is matched against
// its host directory without regard to ASCII case: an exact match first, then the first match in
// byte order. A directory that cannot be listed is tried with the part as given, then in lower
// case. Nothing is opened or created.
ResolvedName resolve_dos_name(std::string_view dos_name, NameUse use);

}  // namespace uncool::host
