// The interrupts the machine raises at given reads: non-maskable ones of each kind, a divide
// error and an overflow trap.
#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim::scenario_fields {
namespace {

// The first five names are spelled as fault_name spells them in the program's state; "not-fpu" has
// no counterpart there.
constexpr std::array<std::pair<std::string_view, NmiKind>, 6> kNmiKinds{{
    {"zero-divide", NmiKind::kZeroDivide},
    {"overflow", NmiKind::kOverflow},
    {"invalid-store", NmiKind::kInvalidStore},
    {"invalid-divide", NmiKind::kInvalidDivide},
    {"other-fpu", NmiKind::kOtherFpu},
    {"not-fpu", NmiKind::kNotFpu},
}};

}  // namespace

void read_interrupt_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("nmi")) {
    const Field list = scenario.member("nmi");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i) {
      const Field item = list.element(i);
      item.expect_object({"at", "kind"});
      // Both members are required, and are checked before either is read.
      if (!item.has("at")) item.fail("needs 'at'");
      if (!item.has("kind")) item.fail("needs 'kind'");
      // Only a read is allowed as the event. Entries are kept in the order given, and repeated
      // ones are not merged.
      s.nmi.push_back({item.member("at").event_point({EventPoint::Kind::kRead}),
                       item.member("kind").one_of(kNmiKinds)});
    }
  }
  if (scenario.has("divide_error")) {
    // Unlike "nmi", this and the overflow trap each take a single point, not a list; a field left
    // out leaves the scenario's value as it was.
    s.divide_error = scenario.member("divide_error").event_point({EventPoint::Kind::kRead});
  }
  if (scenario.has("overflow_trap")) {
    s.overflow_trap = scenario.member("overflow_trap").event_point({EventPoint::Kind::kRead});
  }
}

}  // namespace uncool::sim::scenario_fields
