#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sim/scenario.h"
#include "uncool_pc/scenario/text_position.h"

namespace uncool::sim {

// An invalid scenario; what() is one line that names the field ("field 'tail': longer than 126
// bytes"), or says what is wrong with the whole text.
class ScenarioError : public std::runtime_error {
 public:
  // Whether the fault is in the member's value or in its key (an unknown field, a file's name).
  enum class Part { kValue, kKey };

  explicit ScenarioError(const std::string& what, std::string field = {}, Part part = Part::kValue)
      : std::runtime_error(nul_escaped(what)), field_(std::move(field)), part_(part) {}

  const std::string& field() const { return field_; }  // its path; "" for the whole text
  Part part() const { return part_; }

  // Where in the text the fault is, when it was read from text.
  std::optional<TextPosition> position;

 private:
  // what() is read up to its first NUL: a NUL of a field's name is written as its JSON escape.
  static std::string nul_escaped(const std::string& what) {
    std::string escaped;
    for (const char c : what) escaped += c == '\0' ? std::string("\\u0000") : std::string(1, c);
    return escaped;
  }

  std::string field_;
  Part part_;
};

// Builds a scenario from its JSON object; raises ScenarioError for an unknown field, a wrong
// type or a value out of range. The fields "$schema" (for editors) and "expect" (for --check) are
// accepted and do not change the run.
Scenario parse_scenario(const nlohmann::ordered_json& json);
// Builds a scenario from its text. Raises ScenarioError with its position for text that is no
// JSON, for a key given twice in one object, for a number too large for any value and for every
// fault of a field.
Scenario parse_scenario_text(std::string_view text);

// Holds the expectation of a file of its own (NAME.expect.json, whose text is `text`) to the
// transcript's schema, as the 'expect' field is held; throws ScenarioError, placed in the text,
// with its field named from the file's top ("exit_cod").
void check_expectation_text(const nlohmann::ordered_json& expectation, std::string_view text);

// The video mode an adapter starts in when the scenario gives none: 7 for the monochrome ones.
uint8_t default_video_mode(DisplayAdapter adapter);

}  // namespace uncool::sim
