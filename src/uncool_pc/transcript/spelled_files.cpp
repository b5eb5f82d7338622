#include "uncool_pc/transcript/spelled_files.h"

#include "platform/sim/dos/path.h"

namespace uncool::sim {
namespace {

// The disk's key of each name the scenario gave, as SimDisk::files() shows it, with the name as
// the scenario spelled it; of two names for one file, the later in the scenario, whose content
// the disk took.
std::map<Bytes, Bytes> scenario_spellings(const Scenario& scenario) {
  std::map<Bytes, Bytes> spellings;
  for (const auto& [name, content] : scenario.files) {
    const DosPath path = parse_dos_path(name);
    if (!path.valid() || path.components.empty()) continue;
    spellings[path.directory ? path.joined() + '\\' : path.joined()] = name;
  }
  return spellings;
}

}  // namespace

std::map<Bytes, Bytes> files_as_spelled(const SimMachine& sim) {
  const std::map<Bytes, Bytes> spellings = scenario_spellings(sim.scenario());
  std::map<Bytes, Bytes> files;
  for (const auto& [key, content] : sim.disk().files()) {
    const auto spelled = spellings.find(key);
    files[spelled == spellings.end() ? key : spelled->second] = content;
  }
  return files;
}

}  // namespace uncool::sim
