// Checks every scenario under tests/scenarios with the built uncool-pc --check, which holds the run
// against the scenario's sibling *.expect.json. A *.table.json holds related cases as one table: a
// base scenario and base expectations, and rows that each patch the scenario (a JSON merge patch)
// and add or replace expected fields; each row is checked as a scenario of its own, with its
// expectations in its "expect" field.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/launcher.h"
#include "support/shell_quoted.h"

namespace uncool::sim {
namespace {

namespace fs = std::filesystem;
using host::testing::read_file;
using host::testing::write_file;
using testing::launched_command;
using testing::shell_quoted;
using nlohmann::json;

constexpr std::string_view kScenarioSuffix = ".scenario.json";
constexpr std::string_view kTableSuffix = ".table.json";
constexpr char kRowSeparator = '#';

// Every scenario file, and every row of every table as "TABLE#ROW".
std::vector<std::string> scenario_files() {
  std::vector<std::string> found;
  const fs::path root(UNCOOL_SCENARIO_DIR);
  if (!fs::is_directory(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().string();
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    if (name.ends_with(kScenarioSuffix)) found.push_back(relative);
    if (name.ends_with(kTableSuffix)) {
      const json table = json::parse(read_file(entry.path()));
      for (const json& row : table.at("rows")) {
        found.push_back(relative + kRowSeparator + row.at("name").get<std::string>());
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

class Run : public ::testing::TestWithParam<std::string> {};

TEST_P(Run, Holds) {
  const std::string scenario = GetParam();
  // The merged scenario of a table's row and what uncool-pc printed; gone with the test.
  const host::testing::TemporaryDirectory temporary("uncool-pc-");
  ASSERT_TRUE(temporary.made());
  const fs::path directory(temporary.path());
  std::string flat = scenario;
  std::replace_if(flat.begin(), flat.end(), [](char c) { return c == '/' || c == '#'; }, '_');

  fs::path path;
  if (const size_t row_at = scenario.find(kRowSeparator); row_at != std::string::npos) {
    // The scenario keeps the order of its members, as uncool-pc reads them: the disk lists its
    // files in the order given.
    const auto table = nlohmann::ordered_json::parse(
        read_file(fs::path(UNCOOL_SCENARIO_DIR) / scenario.substr(0, row_at)));
    const std::string row_name = scenario.substr(row_at + 1);
    nlohmann::ordered_json merged = table.at("scenario");
    nlohmann::ordered_json expected = table.value("expect", nlohmann::ordered_json::object());
    for (const auto& row : table.at("rows")) {
      if (row.at("name") != row_name) continue;
      merged.merge_patch(row.value("scenario", nlohmann::ordered_json::object()));
      expected.update(row.value("expect", nlohmann::ordered_json::object()));
    }
    merged["expect"] = expected;
    path = directory / (flat + ".scenario.json");
    write_file(path, merged.dump());
  } else {
    path = fs::path(UNCOOL_SCENARIO_DIR) / scenario;
  }

  // Run beside the scenario, so that the messages name it as a user would.
  const fs::path out = directory / (flat + ".out");
  const std::string command = "cd " + shell_quoted(path.parent_path().string()) + " && " +
                              launched_command(UNCOOL_PC_BINARY) + " --check " +
                              shell_quoted(path.filename().string()) + " >" +
                              shell_quoted(out.string()) + " 2>&1 </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << scenario << ": uncool-pc did not exit normally";
  EXPECT_EQ(WEXITSTATUS(raw), 0) << scenario << ":\n" << read_file(out);
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (std::string_view suffix : {kScenarioSuffix, kTableSuffix}) {
    if (const size_t at = name.find(suffix); at != std::string::npos) name.erase(at, suffix.size());
  }
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scenario, Run, ::testing::ValuesIn(scenario_files()), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Run);

}  // namespace
}  // namespace uncool::sim
