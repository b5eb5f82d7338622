// What the program is started with: its environment and its command tail.
#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim::scenario_fields {

void read_start_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("environment")) {
    s.environment = byte_strings(scenario.member("environment"));
    for (size_t i = 0; i < s.environment.size(); ++i) {
      // A DOS environment is a run of NUL-terminated strings closed by an empty one, so an empty
      // entry or an inner NUL would break up the list.
      if (s.environment[i].empty() || s.environment[i].find('\0') != Bytes::npos) {
        scenario.member("environment").element(i).fail("an entry is not empty and holds no NUL");
      }
    }
  }
  if (scenario.has("tail")) {
    s.tail = scenario.member("tail").bytes();
    // The PSP gives the tail 128 bytes; the length byte and the closing carriage return leave 126.
    if (s.tail.size() > kMaxTailBytes) scenario.member("tail").fail("longer than 126 bytes");
  }
}

}  // namespace uncool::sim::scenario_fields
