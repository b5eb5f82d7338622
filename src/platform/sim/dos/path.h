#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uncool::sim {

// A DOS name taken apart the way the simulated DOS reads it. The name ends at its first NUL. An
// optional drive: "A:" and "B:" are the diskette drives, "C:" the disk and the current drive;
// any other is no drive. "\" or "/" between directories; "." and ".." resolved; everything from
// the root (the current directory is the root). Each part is kept as DOS keeps it, in blank-padded
// fields of 8 and 3: the name cut to 8 characters and the extension to 3, blanks at the end of
// either dropped as padding, blanks inside kept. A part with a character DOS refuses
// ('"', '[', ']', ':', '|', '<', '>', '+', '=', ';', ',', a control byte, a second '.'), an empty
// name, or a wildcard outside the last part is a bad path.
struct DosPath {
  enum class Problem { kNone, kNoDrive, kBadPath };

  Problem problem = Problem::kNone;
  char drive = 'C';
  std::vector<std::string> components;  // "NAME.EXT" or "NAME"
  bool directory = false;               // the name ended in a separator
  // The last part holds wildcards: a '?' stands for any character, and a '*' became '?' up to
  // the end of its field (what follows it in that field is dropped), as DOS searches.
  bool wildcards = false;
  // Some part was not as DOS keeps it: longer than its field, or with padding blanks.
  bool altered = false;
  // The name began at the root: a separator right after the drive, if any.
  bool from_root = false;

  bool valid() const { return problem == Problem::kNone; }
  // "" on drive C, "A:" or "B:" on a diskette drive: what the disk's keys begin with.
  std::string drive_prefix() const;
  // The drive prefix and the components joined by "\": the disk's key of the name.
  std::string joined() const;
  // The key of the directory that holds the last component; the bare drive prefix for the root.
  std::string parent() const;
  // "\DEV\NAME" from the root: DOS takes "\DEV" before a device name as a directory of its
  // devices, which need not exist on the disk. A relative "DEV\NAME" is an ordinary path.
  bool in_device_directory() const;

 private:
  // The drive prefix and the first count components joined by "\".
  std::string key_of_first(size_t count) const;
};

DosPath parse_dos_path(std::string_view name);

// Whether a part as DOS keeps it matches a part with wildcards, field by field: each '?' of the
// pattern matches any character of the name's field or its padding.
bool matches_pattern(std::string_view pattern, std::string_view part);

}  // namespace uncool::sim
