#pragma once

#include <cstdint>

namespace uncool::platform {

enum class Parity : uint8_t { kNone, kOdd, kEven, kMark, kSpace };

// What an 8250-type port is programmed with.
struct LineSettings {
  uint16_t divisor = 384;  // 115,200 / speed
  uint8_t data_bits = 7;
  Parity parity = Parity::kEven;
  uint8_t stop_bits = 2;
};

struct ModemStatus {
  bool clear_to_send = false;
  bool data_set_ready = false;
  bool carrier_detect = false;
};

// One serial port below the system's driver: line parameters, modem lines, bytes in and out.
// Abstract so that the port is an 8250 register model on the simulated PC and a terminal device
// on the host. Received bytes reach the driver through the port's interrupt vector.
class SerialPortHardware {
 public:
  virtual ~SerialPortHardware() = default;

  // Interrupts disabled, modem-control lines dropped, interrupt line masked.
  virtual void reset() = 0;
  // With interrupts disabled: the line settings, data terminal ready and request to send as
  // given, the received-data interrupt on and the interrupt line unmasked.
  virtual void program(const LineSettings& settings, bool data_terminal_ready,
                       bool request_to_send) = 0;
  virtual ModemStatus modem_status() = 0;
  virtual void transmit(uint8_t byte) = 0;
  // Inside the port's interrupt: the byte received and whether a line error came with it.
  virtual bool receive(uint8_t& byte, bool& line_error) = 0;
};

}  // namespace uncool::platform
