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
// its host directory without regard to ASCII case: the part as the user spelled it first, then an
// exact match, then the first match in byte order. `spelling` is the name as the user typed it;
// it counts only when it equals the DOS name without regard to ASCII case (the program hands the
// host upper-cased names). A directory that cannot be listed is tried with the part as spelled, as
// given, then in lower case. Blanks at the end of a part are padding, as on DOS: a part that
// matches nothing with them is looked up without them, and created without them. Nothing is opened
// or created.
ResolvedName resolve_dos_name(std::string_view dos_name, NameUse use,
                              std::string_view spelling = {});

}  // namespace uncool::host
