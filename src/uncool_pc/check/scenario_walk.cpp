/*
 * Turns the words given to the check into a flat list of scenarios, replacing a folder by the
 * scenario files found under it. A folder that cannot be read or holds none becomes one entry with
 * a fault, which check_scenario later tells as a broken verdict.
 */
#include "uncool_pc/check/scenario_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace uncool::sim {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScenarioSuffix = ".scenario.json";

// The path of an entry as the folder's word leads to it: "tests/" and "tests" both give
// "tests/a.scenario.json".
std::string joined(const std::string& folder, const fs::path& relative) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  return path + relative.generic_string();
}

void walk(const std::string& folder, std::vector<NamedScenario>& out) {
  std::error_code error;
  fs::recursive_directory_iterator entry(folder, error);
  // Gathered apart from `out`, so that an error partway leaves the fault alone and no partial
  // list.
  std::vector<std::string> found;
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    std::error_code unused;
    const std::string name = entry->path().filename().string();
    // A folder with such a name is not listed itself, but the walk still goes into it.
    if (!name.ends_with(kScenarioSuffix) || entry->is_directory(unused)) continue;
    found.push_back(joined(folder, entry->path().lexically_relative(folder)));
  }
  if (error) {
    // The end iterator has no entry to name.
    const std::string where =
        entry == fs::recursive_directory_iterator() ? folder : entry->path().string();
    out.push_back({folder, "cannot read the folder " + where + ": " + error.message()});
    return;
  }
  if (found.empty()) {
    out.push_back({folder, "holds no scenario: no file named *" + std::string(kScenarioSuffix)});
    return;
  }
  // Folder entries come in no set order; sorting keeps the output the same from run to run.
  std::sort(found.begin(), found.end());
  for (std::string& path : found) out.push_back({std::move(path), ""});
}

}  // namespace

std::vector<NamedScenario> scenarios_named(const std::vector<std::string>& words) {
  std::vector<NamedScenario> scenarios;
  for (const std::string& word : words) {
    std::error_code unused;
    // A path that does not exist is no folder either, so it is listed as a scenario and its fault
    // shows when it is read.
    if (word != "-" && fs::is_directory(word, unused)) {
      walk(word, scenarios);
    } else {
      scenarios.push_back({word, ""});
    }
  }
  return scenarios;
}

}  // namespace uncool::sim
