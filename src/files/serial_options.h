#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/serial_port_hardware.h"

namespace uncool {

// How a serial port is to be opened: the defaults, changed by the option list after the colon.
struct SerialSettings {
  platform::LineSettings line;  // 300 bit/s, even parity, 7 data bits, 2 stop bits
  bool data_terminal_ready = true;
  bool request_to_send = true;
  // A modem-status line is required when its timeout is not 0.
  uint16_t clear_to_send_timeout_ms = 1000;
  uint16_t data_set_ready_timeout_ms = 1000;
  uint16_t carrier_detect_timeout_ms = 0;
  bool lf_after_cr = false;  // "LF"; "PE" is line.check_parity

  // Received characters are cut to the data bits: 1Fh for 5, FFh for 8.
  uint8_t received_mask() const { return static_cast<uint8_t>((1u << line.data_bits) - 1); }
  uint16_t largest_timeout_ms() const;
  // Polls of the modem-status lines before the open gives up: the largest timeout divided by 50,
  // with the lowest bit set, so never 0 (1000 ms gives 21, 5000 ms gives 101).
  int modem_status_polls() const;

  bool operator==(const SerialSettings&) const = default;
};

// Parses the option list of a serial port (the text after "COM1:" or "COM2:", its letters in
// either case) into settings that start from the defaults. Nothing means a fault in the list,
// which the open reports as error 64. Pure: it reads only `options`, accepts any bytes, and
// never raises or throws.
std::optional<SerialSettings> parse_serial_options(std::string_view options);

}  // namespace uncool
