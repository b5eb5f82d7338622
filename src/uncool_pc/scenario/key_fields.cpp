// The keys pressed while the program runs, each at its point of the run.
#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim::scenario_fields {
namespace {

KeyPress parse_key(const Field& field) {
  field.expect_object({"at", "scan", "ctrl", "shift", "alt", "ascii", "caps_lock", "num_lock"});
  // member would throw the JSON library's own exception for a missing key, so the two required
  // ones are tested first to get an error that names the field.
  if (!field.has("at")) field.fail("needs 'at'");
  if (!field.has("scan")) field.fail("needs 'scan'");
  KeyPress key;
  key.at = field.member("at").event_point({EventPoint::Kind::kStartup, EventPoint::Kind::kPass,
                                           EventPoint::Kind::kRead, EventPoint::Kind::kWait});
  key.scan = field.member("scan").byte_value();
  // An optional member that is absent leaves the default KeyPress gives it.
  if (field.has("ctrl")) key.ctrl = field.member("ctrl").boolean();
  if (field.has("shift")) key.shift = field.member("shift").boolean();
  if (field.has("alt")) key.alt = field.member("alt").boolean();
  if (field.has("ascii")) key.ascii = field.member("ascii").byte_value();
  if (field.has("caps_lock")) key.caps_lock = field.member("caps_lock").boolean();
  if (field.has("num_lock")) key.num_lock = field.member("num_lock").boolean();
  return key;
}

}  // namespace

// The presses are appended in the order the list gives them, and their points are not compared
// with each other. Without "keys", s.keys stays as it was.
void read_key_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("keys")) {
    const Field list = scenario.member("keys");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i) s.keys.push_back(parse_key(list.element(i)));
  }
}

}  // namespace uncool::sim::scenario_fields
