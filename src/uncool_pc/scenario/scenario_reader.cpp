#include "uncool_pc/scenario/scenario_reader.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "uncool_pc/scenario/json_positions.h"
#include "uncool_pc/scenario/scenario_fields.h"

// The scenario as a whole: which fields it may have, the order the groups of fields are read in
// (scenario_fields.h; each group in a file named for it), and the text's own faults, each placed
// where it stands.
namespace uncool::sim {
namespace {

using scenario_fields::Field;
using json = scenario_fields::json;

// The field a parse has reached, named as Field names it ("display.cursor[0]"), so that a fault
// the JSON reader itself finds in a value can name the field too.
class FieldPath {
 public:
  bool step(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        steps_.push_back({false, "", 0});
        break;
      case json::parse_event_t::array_start:
        steps_.push_back({true, "", 0});
        break;
      case json::parse_event_t::key:
        steps_.back().key = parsed.get<std::string>();
        break;
      case json::parse_event_t::value:
        element_done();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        steps_.pop_back();
        element_done();
        break;
    }
    return true;
  }

  bool empty() const { return steps_.empty(); }
  std::string name() const {
    std::string name;
    for (const Step& step : steps_) {
      if (step.in_array) {
        name += "[" + std::to_string(step.index) + "]";
      } else {
        if (!name.empty()) name += ".";
        name += step.key;
      }
    }
    return name;
  }

 private:
  struct Step {
    bool in_array;
    std::string key;  // in an object: the member being read
    size_t index;     // in a list: the element being read
  };
  void element_done() {
    if (!steps_.empty() && steps_.back().in_array) ++steps_.back().index;
  }
  std::vector<Step> steps_;
};

}  // namespace

Scenario parse_scenario(const json& document) {
  if (!document.is_object()) throw ScenarioError("expected a JSON object");
  const Field scenario(document, "");
  for (const auto& [key, value] : document.items()) {
    static constexpr std::array<std::string_view, 26> kKnown{
        "description",  "dos_version",   "memory",     "cpu",   "fpu",       "environment",
        "tail",         "display",       "screen",     "files", "read_only", "write_protected",
        "disk_free",    "faults",        "keys",       "com1",  "com2",      "nmi",
        "divide_error", "overflow_trap", "speaker_on", "timer", "comment",   "break_checking",
        "$schema",      "expect"};
    if (std::find(kKnown.begin(), kKnown.end(), key) == kKnown.end()) {
      Field(value, key).fail_key("unknown field");
    }
  }

  Scenario s;
  scenario_fields::read_document_fields(scenario);
  scenario_fields::read_machine_fields(scenario, s);
  scenario_fields::read_start_fields(scenario, s);
  scenario_fields::read_display_fields(scenario, s);
  scenario_fields::read_dos_fields(scenario, s);
  scenario_fields::read_key_fields(scenario, s);
  scenario_fields::read_serial_fields(scenario, s);
  scenario_fields::read_interrupt_fields(scenario, s);
  scenario_fields::read_timer_fields(scenario, s);
  return s;
}

namespace {

// The text of the JSON library's parse error without its number and position, which the message
// gives in its own form: "syntax error while parsing value - unexpected end of input; ...".
std::string parse_error_text(const json::parse_error& error) {
  const std::string text = error.what();
  const size_t at = text.find("parse error");
  const size_t colon = at == std::string::npos ? at : text.find(": ", at);
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// The error placed where its field stands in the text: its key or its value, or, for a field
// the text does not hold as named, the nearest enclosing one.
ScenarioError placed(ScenarioError error, const JsonPositions& positions) {
  std::string path = error.field();
  for (;;) {
    if (const auto place = positions.find(path)) {
      error.position =
          error.part() == ScenarioError::Part::kKey && place->key && path == error.field()
              ? *place->key
              : place->value;
      return error;
    }
    if (path.empty()) return error;
    const size_t cut = path.find_last_of(".[");
    path.resize(cut == std::string::npos ? 0 : cut);
  }
}

}  // namespace

Scenario parse_scenario_text(std::string_view text) {
  // The JSON library takes a NUL byte for the end of the text, and would accept whatever follows.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    ScenarioError located("not valid JSON: a NUL byte, which JSON does not allow");
    located.position = position_of_offset(text, nul);
    throw located;
  }
  FieldPath path;
  json document;
  try {
    document = json::parse(text, [&path](int, json::parse_event_t event, json& parsed) {
      return path.step(event, parsed);
    });
  } catch (const json::parse_error& error) {
    ScenarioError located("not valid JSON: " + parse_error_text(error));
    // The library counts the bytes it read, the one it stopped at included.
    located.position = position_of_offset(text, error.byte == 0 ? 0 : error.byte - 1);
    throw located;
  } catch (const json::out_of_range&) {
    // The one fault of a value the reader finds itself: a number beyond what a double holds.
    const JsonPositions positions(text);
    const std::string name = path.name();
    if (name.empty() || name.starts_with("[")) {
      throw placed(ScenarioError("expected a JSON object"), positions);
    }
    const json unread;
    try {
      Field(unread, name).fail("holds a number too large to represent");
    } catch (const ScenarioError& error) {
      throw placed(error, positions);
    }
  }
  const JsonPositions positions(text);
  if (const auto& repeated = positions.repeated_key()) {
    ScenarioError error("field '" + repeated->path + "': given twice in one object", repeated->path,
                        ScenarioError::Part::kKey);
    error.position = repeated->key;
    throw error;
  }
  try {
    return parse_scenario(document);
  } catch (const ScenarioError& error) {
    throw placed(error, positions);
  }
}

void check_expectation_text(const nlohmann::ordered_json& expectation, std::string_view text) {
  try {
    scenario_fields::check_expectation(scenario_fields::Field(expectation, ""));
  } catch (const ScenarioError& error) {
    throw placed(error, JsonPositions(text));
  }
}

}  // namespace uncool::sim
