// The timer's channel 0 and the speaker as the program finds them.
#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim::scenario_fields {

void read_timer_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("speaker_on")) s.speaker_on = scenario.member("speaker_on").boolean();
  if (scenario.has("timer")) {
    const Field timer = scenario.member("timer");
    timer.expect_object({"mode", "divisor"});
    if (timer.has("mode"))
      s.timer.mode = static_cast<uint8_t>(timer.member("mode").whole_number(0, 5));
    if (timer.has("divisor")) {
      s.timer.divisor = static_cast<uint32_t>(timer.member("divisor").whole_number(1, 65536));
    }
  }
}

}  // namespace uncool::sim::scenario_fields
