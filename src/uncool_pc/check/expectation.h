#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace uncool::sim {

// What a run of uncool-pc gave, as an expectation sees it.
struct RunResult {
  int status = 0;                            // uncool-pc's exit status
  std::string standard_error;                // what it wrote there, line feeds included
  std::optional<nlohmann::json> transcript;  // none for an invalid scenario
};

// Fields of an expectation about uncool-pc itself rather than the transcript. The status is
// expected to be 0 unless the expectation says otherwise.
inline constexpr const char* kStatusField = "uncool_pc_status";
inline constexpr const char* kStandardErrorField = "uncool_pc_stderr";

// An expected field's path: a field of the transcript ("exit_code"), an element of one of its
// lists ("screen[1]"), a member of one of its objects ("files.UNCOOL.LTR"), or these joined
// ("com1.sent[0]"). The transcript's field of that path; null when it has none.
const nlohmann::json* transcript_field(const nlohmann::json& transcript, const std::string& path);

// Each way the run differs from the expectation (a JSON object of expected fields), one line
// each, in the order of the expectation's fields: "exit_code: expected 0, came 53". An object or
// a list of the same length that differs is told member by member. Empty when every expectation
// holds.
std::vector<std::string> expectation_differences(const nlohmann::ordered_json& expect,
                                                 const RunResult& run);

}  // namespace uncool::sim
