// Runs every scenario under tests/scenarios through the built uncool-pc and compares each field
// that the scenario's sibling *.expect.json names with the transcript's field of that name. A
// *.table.json holds related cases as one table: a base scenario and base expectations, and rows
// that each patch the scenario (a JSON merge patch) and add or replace expected fields. An expected
// field "name[i]" is element i of the transcript's array "name", and "name.part" the field "part"
// of the transcript's object "name".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sim/pc/machine_halt.h"
#include "support/host_test_files.h"
#include "support/shell_quoted.h"

namespace uncool::sim {
namespace {

namespace fs = std::filesystem;
using host::testing::read_file;
using host::testing::write_file;
using testing::shell_quoted;
using nlohmann::json;

constexpr std::string_view kScenarioSuffix = ".scenario.json";
constexpr std::string_view kExpectSuffix = ".expect.json";
constexpr std::string_view kTableSuffix = ".table.json";
constexpr char kRowSeparator = '#';
// Fields of an expect file about uncool-pc itself rather than the transcript.
constexpr const char* kStatusField = "uncool_pc_status";
constexpr const char* kStderrField = "uncool_pc_stderr";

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

// The transcript's field of that name, element i of its array for "name[i]", or the field "part"
// of its object for "name.part"; null if none.
const json* field_of(const json& transcript, const std::string& field) {
  if (const size_t dot = field.find('.'); dot != std::string::npos) {
    const std::string name = field.substr(0, dot);
    if (!transcript.contains(name) || !transcript[name].is_object()) return nullptr;
    return field_of(transcript[name], field.substr(dot + 1));
  }
  const size_t open = field.find('[');
  if (open == std::string::npos || !field.ends_with(']')) {
    return transcript.contains(field) ? &transcript[field] : nullptr;
  }
  const std::string name = field.substr(0, open);
  const size_t index = std::stoul(field.substr(open + 1, field.size() - open - 2));
  if (!transcript.contains(name) || !transcript[name].is_array()) return nullptr;
  const json& array = transcript[name];
  return index < array.size() ? &array[index] : nullptr;
}

class ScenarioRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioRun, TranscriptShowsTheExpectedFields) {
  const std::string scenario = GetParam();
  // The merged scenario of a table's row and what uncool-pc printed; gone with the test.
  const host::testing::TemporaryDirectory temporary("uncool-pc-");
  ASSERT_TRUE(temporary.made());
  const fs::path directory(temporary.path());
  std::string flat = scenario;
  std::replace_if(flat.begin(), flat.end(), [](char c) { return c == '/' || c == '#'; }, '_');

  fs::path path;
  json expected;
  if (const size_t row_at = scenario.find(kRowSeparator); row_at != std::string::npos) {
    const std::string text = read_file(fs::path(UNCOOL_SCENARIO_DIR) / scenario.substr(0, row_at));
    const json table = json::parse(text);
    // The scenario keeps the order of its members, as uncool-pc reads them: the disk lists its
    // files in the order given.
    const auto ordered_table = nlohmann::ordered_json::parse(text);
    const std::string row_name = scenario.substr(row_at + 1);
    nlohmann::ordered_json merged = ordered_table.at("scenario");
    for (const auto& row : ordered_table.at("rows")) {
      if (row.at("name") == row_name) {
        merged.merge_patch(row.value("scenario", nlohmann::ordered_json::object()));
      }
    }
    expected = table.value("expect", json::object());
    for (const json& row : table.at("rows")) {
      if (row.at("name") == row_name) expected.update(row.value("expect", json::object()));
    }
    path = directory / (flat + ".scenario.json");
    write_file(path, merged.dump());
  } else {
    path = fs::path(UNCOOL_SCENARIO_DIR) / scenario;
    std::string base = path.string();
    base.resize(base.size() - kScenarioSuffix.size());
    const fs::path expect_path = base + std::string(kExpectSuffix);
    ASSERT_TRUE(fs::exists(expect_path)) << scenario << ": no " << expect_path.filename();
    expected = json::parse(read_file(expect_path));
  }
  ASSERT_TRUE(expected.is_object()) << scenario << ": the expectations are no object";

  const fs::path out = directory / (flat + ".out");
  const fs::path err = directory / (flat + ".err");
  // Run beside the scenario, so that the messages name it as a user would.
  const std::string command = "cd " + shell_quoted(path.parent_path().string()) + " && " +
                              shell_quoted(UNCOOL_PC_BINARY) + " " +
                              shell_quoted(path.filename().string()) + " >" + shell_quoted(out.string()) + " 2>" +
                              shell_quoted(err.string()) + " </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << scenario << ": uncool-pc did not exit normally";
  const int status = WEXITSTATUS(raw);
  const std::string error_text = read_file(err);
  const std::string output_text = read_file(out);

  const int expected_status = expected.value(kStatusField, 0);
  ASSERT_EQ(status, expected_status)
      << scenario << ": uncool-pc's exit status; stderr: " << error_text;
  if (expected.contains(kStderrField)) {
    EXPECT_EQ(error_text, expected[kStderrField].get<std::string>()) << scenario << ": stderr";
  }
  // Status 3 (the program waits for ever) comes with the transcript as it stands.
  if (status != 0 && status != kHaltedStatus) return;

  json transcript;
  try {
    transcript = json::parse(output_text);
  } catch (const json::parse_error& e) {
    FAIL() << scenario << ": the transcript is no JSON: " << e.what();
  }
  for (const auto& [field, value] : expected.items()) {
    if (field == kStatusField || field == kStderrField) continue;
    const json* actual = field_of(transcript, field);
    if (!actual) {
      ADD_FAILURE() << scenario << ": the transcript has no field '" << field << "'";
      continue;
    }
    EXPECT_EQ(*actual, value) << scenario << ": field '" << field << "'\n  expected: "
                              << value.dump() << "\n    actual: " << actual->dump();
  }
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

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioRun, ::testing::ValuesIn(scenario_files()), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScenarioRun);

}  // namespace
}  // namespace uncool::sim
