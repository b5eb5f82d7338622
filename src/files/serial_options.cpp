#include "files/serial_options.h"

#include <algorithm>
#include <array>

#include "files/upper_case.h"

namespace uncool {

namespace {

using platform::Parity;

constexpr uint32_t kDivisorClock = 115200;
constexpr uint16_t kTimeoutPerPollMs = 50;
// Above every number the grammar accepts, so a long run of digits cannot wrap into one.
constexpr uint32_t kNumberCeiling = 100000;

constexpr std::array<uint16_t, 10> kSpeeds = {75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600};

// Reads the option list one byte at a time; every fault is nothing.
class OptionReader {
 public:
  explicit OptionReader(std::string_view text) : text_(text) {}

  bool at_end() const { return at_ >= text_.size(); }
  // The next byte upper-cased; 0 at the end, a byte no field takes.
  uint8_t peek() const { return at_end() ? 0 : upper_case(static_cast<uint8_t>(text_[at_])); }
  void take() { ++at_; }

  // Blanks, tabs and line feeds stand before and after every field.
  void skip_spaces() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n')) take();
  }

  bool digit_follows() const { return !at_end() && peek() >= '0' && peek() <= '9'; }

  // Decimal digits, none allowed; the value stops growing past the ceiling.
  uint32_t number() {
    uint32_t value = 0;
    while (digit_follows()) {
      value = std::min(value * 10 + static_cast<uint32_t>(peek() - '0'), kNumberCeiling);
      take();
    }
    return value;
  }

  // Where a field ends only blanks, a comma or the end may follow. True when another field
  // follows (the comma is taken); false at the end; nothing for a fault.
  std::optional<bool> end_of_field() {
    skip_spaces();
    if (at_end()) return false;
    if (peek() != ',') return std::nullopt;
    take();
    skip_spaces();
    // A comma must be followed by something: a trailing comma is a fault.
    if (at_end()) return std::nullopt;
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool set_speed(OptionReader& reader, SerialSettings& settings) {
  if (!reader.digit_follows()) return false;
  const uint32_t speed = reader.number();
  if (std::find(kSpeeds.begin(), kSpeeds.end(), speed) == kSpeeds.end()) return false;
  settings.line.divisor = static_cast<uint16_t>(kDivisorClock / speed);
  // The slow speeds get one stop bit, all others two, until the stop-bit field says otherwise.
  settings.line.stop_bits = speed <= 110 ? 1 : 2;
  return true;
}

bool set_parity(OptionReader& reader, SerialSettings& settings) {
  switch (reader.peek()) {
    case 'S':
      settings.line.parity = Parity::kSpace;
      break;
    case 'O':
      settings.line.parity = Parity::kOdd;
      break;
    case 'M':
      settings.line.parity = Parity::kMark;
      break;
    case 'E':
      settings.line.parity = Parity::kEven;
      break;
    case 'N':
      settings.line.parity = Parity::kNone;
      break;
    default:
      return false;
  }
  reader.take();
  return true;
}

bool set_data_bits(OptionReader& reader, SerialSettings& settings) {
  const uint8_t digit = reader.peek();
  if (digit < '5' || digit > '8') return false;
  reader.take();
  settings.line.data_bits = static_cast<uint8_t>(digit - '0');
  return true;
}

bool set_stop_bits(OptionReader& reader, SerialSettings& settings) {
  const uint8_t digit = reader.peek();
  if (digit != '1' && digit != '2') return false;
  reader.take();
  settings.line.stop_bits = static_cast<uint8_t>(digit - '0');
  return true;
}

// "CS", "DS" or "CD" with its optional timeout; absent or 0: the line is not required.
bool set_timeout(OptionReader& reader, uint16_t& timeout_ms) {
  const uint32_t value = reader.number();
  if (value > UINT16_MAX) return false;
  timeout_ms = static_cast<uint16_t>(value);
  return true;
}

bool set_option(OptionReader& reader, SerialSettings& settings) {
  if (reader.at_end()) return false;
  const uint8_t first = reader.peek();
  reader.take();
  if (reader.at_end()) return false;
  const uint8_t second = reader.peek();
  reader.take();
  switch (first << 8 | second) {
    case 'R' << 8 | 'S':
      settings.request_to_send = false;
      settings.clear_to_send_timeout_ms = 0;
      return true;
    case 'C' << 8 | 'S':
      return set_timeout(reader, settings.clear_to_send_timeout_ms);
    case 'D' << 8 | 'S':
      return set_timeout(reader, settings.data_set_ready_timeout_ms);
    case 'C' << 8 | 'D':
      return set_timeout(reader, settings.carrier_detect_timeout_ms);
    case 'L' << 8 | 'F':
      settings.lf_after_cr = true;
      return true;
    case 'P' << 8 | 'E':
      settings.line.check_parity = true;
      return true;
    default:
      return false;
  }
}

using FieldSetter = bool (*)(OptionReader&, SerialSettings&);
// The four positional fields, each of which may be left empty.
constexpr std::array<FieldSetter, 4> kPositionalFields = {set_speed, set_parity, set_data_bits,
                                                          set_stop_bits};

}  // namespace

uint16_t SerialSettings::largest_timeout_ms() const {
  return std::max({clear_to_send_timeout_ms, data_set_ready_timeout_ms, carrier_detect_timeout_ms});
}

int SerialSettings::modem_status_polls() const {
  return (largest_timeout_ms() / kTimeoutPerPollMs) | 1;
}

std::optional<SerialSettings> parse_serial_options(std::string_view options) {
  SerialSettings settings;
  OptionReader reader(options);
  reader.skip_spaces();
  if (reader.at_end()) return settings;

  for (FieldSetter set_field : kPositionalFields) {
    // An empty field keeps its default: the comma that ends it comes at once.
    if (reader.peek() != ',' && !set_field(reader, settings)) return std::nullopt;
    const std::optional<bool> more = reader.end_of_field();
    if (!more) return std::nullopt;
    if (!*more) return settings;
  }
  for (;;) {
    if (!set_option(reader, settings)) return std::nullopt;
    const std::optional<bool> more = reader.end_of_field();
    if (!more) return std::nullopt;
    if (!*more) return settings;
  }
}

}  // namespace uncool
