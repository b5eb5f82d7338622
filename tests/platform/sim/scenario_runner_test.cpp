// Runs every scenario under tests/scenarios through the built uncool-pc and compares each field
// that the scenario's sibling *.expect.json names with the transcript's field of that name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace uncool::sim {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kScenarioSuffix = ".scenario.json";
constexpr std::string_view kExpectSuffix = ".expect.json";
// Fields of an expect file about uncool-pc itself rather than the transcript.
constexpr const char* kStatusField = "uncool_pc_status";
constexpr const char* kStderrField = "uncool_pc_stderr";

std::vector<std::string> scenario_files() {
  std::vector<std::string> found;
  const fs::path root(UNCOOL_SCENARIO_DIR);
  if (!fs::is_directory(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().string();
    if (entry.is_regular_file() && name.ends_with(kScenarioSuffix)) {
      found.push_back(fs::relative(entry.path(), root).generic_string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

class ScenarioRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioRun, TranscriptShowsTheExpectedFields) {
  const std::string scenario = GetParam();
  const fs::path path = fs::path(UNCOOL_SCENARIO_DIR) / scenario;
  std::string base = path.string();
  base.resize(base.size() - kScenarioSuffix.size());
  const fs::path expect_path = base + std::string(kExpectSuffix);
  ASSERT_TRUE(fs::exists(expect_path)) << scenario << ": no " << expect_path.filename();
  const json expected = json::parse(read_all(expect_path));
  ASSERT_TRUE(expected.is_object()) << scenario << ": the expect file is no object";

  const fs::path directory =
      fs::path(::testing::TempDir()) / ("uncool-pc-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  std::string flat = scenario;
  std::replace(flat.begin(), flat.end(), '/', '_');
  const fs::path out = directory / (flat + ".out");
  const fs::path err = directory / (flat + ".err");
  const std::string command = quoted(UNCOOL_PC_BINARY) + " " + quoted(path.string()) + " >" +
                              quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << scenario << ": uncool-pc did not exit normally";
  const int status = WEXITSTATUS(raw);
  const std::string error_text = read_all(err);
  const std::string output_text = read_all(out);
  fs::remove(out);
  fs::remove(err);

  const int expected_status = expected.value(kStatusField, 0);
  ASSERT_EQ(status, expected_status)
      << scenario << ": uncool-pc's exit status; stderr: " << error_text;
  if (expected.contains(kStderrField)) {
    EXPECT_EQ(error_text, expected[kStderrField].get<std::string>()) << scenario << ": stderr";
  }
  if (status != 0) return;

  json transcript;
  try {
    transcript = json::parse(output_text);
  } catch (const json::parse_error& e) {
    FAIL() << scenario << ": the transcript is no JSON: " << e.what();
  }
  for (const auto& [field, value] : expected.items()) {
    if (field == kStatusField || field == kStderrField) continue;
    if (!transcript.contains(field)) {
      ADD_FAILURE() << scenario << ": the transcript has no field '" << field << "'";
      continue;
    }
    EXPECT_EQ(transcript[field], value)
        << scenario << ": field '" << field << "'\n  expected: " << value.dump()
        << "\n    actual: " << transcript[field].dump();
  }
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - kScenarioSuffix.size());
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioRun, ::testing::ValuesIn(scenario_files()), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScenarioRun);

}  // namespace
}  // namespace uncool::sim
