#pragma once

#include <string>
#include <vector>

namespace uncool::sim {

// A scenario to check, as a command line names it; or a folder that gave none, and why.
struct NamedScenario {
  std::string path;   // a file ("-": standard input), or the folder
  std::string fault;  // empty for a scenario; else why the folder gave none
};

// The scenarios of --check's words, in their order: a file (or anything that is no folder) as it
// is, a folder as every *.scenario.json below it, sorted by path, folders that are symbolic links
// not followed (no loop can be walked). A folder that cannot be read, or that holds no scenario,
// is a fault of its own in its place.
std::vector<NamedScenario> scenarios_named(const std::vector<std::string>& words);

}  // namespace uncool::sim
