// Any bytes as the option list of a serial port. The parser never crashes; every list it accepts
// gives settings inside the ranges of the option table; lower case reads as upper case; and
// opening "COM1:" with the list fails with 64 exactly when the parser finds a fault.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "files/serial_options.h"
#include "fuzz_check.h"
#include "platform/sim/pc/machine_halt.h"
#include "support/files_on_sim.h"

namespace uncool {
namespace {

using fuzzing::check;

// 115,200 divided by each accepted speed, 75 to 9,600 bit/s.
constexpr std::array<uint16_t, 10> kDivisors = {1536, 1047, 768, 384, 192, 96, 64, 48, 24, 12};

void check_ranges(const SerialSettings& settings) {
  const platform::LineSettings& line = settings.line;
  check(std::find(kDivisors.begin(), kDivisors.end(), line.divisor) != kDivisors.end(),
        "the divisor of an accepted speed");
  check(line.data_bits >= 5 && line.data_bits <= 8, "5 to 8 data bits");
  check(line.stop_bits == 1 || line.stop_bits == 2, "1 or 2 stop bits");
  check(line.parity <= platform::Parity::kSpace, "one of the five parities");
  const uint16_t largest =
      std::max({settings.clear_to_send_timeout_ms, settings.data_set_ready_timeout_ms,
                settings.carrier_detect_timeout_ms});
  check(settings.largest_timeout_ms() == largest, "the largest of the three timeouts");
  check(settings.modem_status_polls() == ((largest / 50) | 1), "the polls of the modem wait");
}

std::string upper_cased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace
}  // namespace uncool

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace uncool;
  const std::string options(reinterpret_cast<const char*>(data), size);
  const std::optional<SerialSettings> parsed = parse_serial_options(options);
  if (parsed) check_ranges(*parsed);
  check(parse_serial_options(upper_cased(options)) == parsed, "lower case reads as upper case");

  // The open, on a PC whose COM1 has clear to send and data set ready but no carrier; names are
  // cut at 255 bytes, so only lists that fit are tried.
  if (size > 200) return 0;
  int16_t expected = 0;
  if (!parsed) {
    expected = error::kBadFileName;
  } else if (parsed->carrier_detect_timeout_ms != 0) {
    expected = error::kDeviceTimeout;
  }
  sim::Scenario scenario;
  testing::FilesOnSim on(scenario);
  int16_t raised = -1;
  try {
    raised = testing::raised_by([&] { on.open(1, "COM1:" + options, "I"); });
  } catch (const sim::MachineHalted&) {
    check(false, "the open of a port never waits for ever");
  }
  check(raised == expected, "64 exactly for a fault, 24 for a carrier that never comes");
  return 0;
}
