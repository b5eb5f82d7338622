// The serial ports COM1 and COM2: their modem lines, the bytes waiting and arriving, and the
// faults of the line at given bytes; null for a port that is not fitted.
#include <limits>

#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim::scenario_fields {
namespace {

// A member left out keeps the value SerialSetup starts with, so an empty object still gives a
// fitted port, unlike null.
std::optional<SerialSetup> parse_serial(const Field& field) {
  if (field.is_null()) return std::nullopt;
  field.expect_object(
      {"cts", "dsr", "dcd", "receive", "arrive", "line_error_at", "overrun_at", "parity_error_at"});
  SerialSetup port;
  if (field.has("cts")) port.cts = field.member("cts").boolean();
  if (field.has("dsr")) port.dsr = field.member("dsr").boolean();
  if (field.has("dcd")) port.dcd = field.member("dcd").boolean();
  if (field.has("receive")) port.receive = field.member("receive").bytes();
  if (field.has("arrive")) {
    const Field list = field.member("arrive");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i) {
      const Field item = list.element(i);
      item.expect_object({"at", "bytes"});
      // An arrival needs both its point in the run and its bytes; neither has a default here.
      if (!item.has("at")) item.fail("needs 'at'");
      if (!item.has("bytes")) item.fail("needs 'bytes'");
      // Arrivals are kept in the order the scenario lists them; nothing here sorts them or
      // compares their points.
      port.arrive.push_back(
          {item.member("at").event_point({EventPoint::Kind::kWait}), item.member("bytes").bytes()});
    }
  }
  // The highest index is 2147483647, so a number within the range 0 to kMaxIndex passes the casts
  // to uint32_t below unchanged.
  constexpr int64_t kMaxIndex = std::numeric_limits<int32_t>::max();
  if (field.has("line_error_at")) {
    port.line_error_at =
        static_cast<uint32_t>(field.member("line_error_at").whole_number(0, kMaxIndex));
  }
  if (field.has("overrun_at")) {
    port.overrun_at = static_cast<uint32_t>(field.member("overrun_at").whole_number(0, kMaxIndex));
  }
  if (field.has("parity_error_at")) {
    port.parity_error_at =
        static_cast<uint32_t>(field.member("parity_error_at").whole_number(0, kMaxIndex));
  }
  return port;
}

}  // namespace

// A port the scenario does not name leaves s.com1 or s.com2 as it was, while a null overwrites it
// with nullopt.
void read_serial_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("com1")) s.com1 = parse_serial(scenario.member("com1"));
  if (scenario.has("com2")) s.com2 = parse_serial(scenario.member("com2"));
}

}  // namespace uncool::sim::scenario_fields
