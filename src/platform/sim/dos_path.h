#pragma once

#include <string>
#include <vector>

namespace uncool::sim {

// A DOS name taken apart the way the simulated DOS reads it: an optional drive ("C:" is the only
// drive), "\" or "/" between directories, "." and ".." resolved, everything from the root
// (the current directory is the root).
struct DosPath {
  enum class Problem { kNone, kOtherDrive, kBadPath };

  Problem problem = Problem::kNone;
  std::vector<std::string> components;
  bool directory = false;  // the name ended in a separator

  bool valid() const { return problem == Problem::kNone; }
  // The components joined by "\": the disk's key of the name.
  std::string joined() const;
  // The key of the directory that holds the last component; empty for the root.
  std::string parent() const;
};

DosPath parse_dos_path(const std::string& name);

}  // namespace uncool::sim
