#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/sim/scenario.h"

namespace uncool::sim {

// An invalid scenario; what() is one line naming the field.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds a scenario from its JSON object; raises ScenarioError for an unknown field, a wrong
// type or a value out of range.
Scenario parse_scenario(const nlohmann::ordered_json& json);
// Builds a scenario from its text. Text that is no JSON raises nlohmann::json::parse_error; a
// number too large for any value raises ScenarioError naming the field it stands in, like every
// other fault of a field.
Scenario parse_scenario_text(std::string_view text);

// The video mode an adapter starts in when the scenario gives none: 7 for the monochrome ones.
uint8_t default_video_mode(DisplayAdapter adapter);

}  // namespace uncool::sim
