#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace uncool::platform {

// The I/O addresses of the PC's two serial ports, which both machines put in the BIOS data area.
inline constexpr uint16_t kCom1Address = 0x3F8;
inline constexpr uint16_t kCom2Address = 0x2F8;

enum class Parity : uint8_t { kNone, kOdd, kEven, kMark, kSpace };

// What an 8250-type port is programmed with.
struct LineSettings {
  uint16_t divisor = 384;  // 115,200 / speed
  uint8_t data_bits = 7;
  Parity parity = Parity::kEven;
  uint8_t stop_bits = 2;
  // The driver counts parity errors only when asked to. The 8250 reports them always; a host
  // device marks them only when this is set.
  bool check_parity = false;

  bool operator==(const LineSettings&) const = default;
};

// The modem-control lines the port raises.
struct ModemControl {
  bool data_terminal_ready = false;
  bool request_to_send = false;
};

struct ModemStatus {
  bool clear_to_send = false;
  bool data_set_ready = false;
  bool carrier_detect = false;
};

// The receive errors that came with one byte (the 8250's line status bits).
struct LineErrors {
  bool overrun = false;         // a byte before this one was lost in the port
  bool parity = false;          // this byte's parity bit is wrong
  bool framing = false;         // this byte had no stop bit: it is garbled
  bool break_received = false;  // the line was held at space: the byte is not data

  bool any() const { return overrun || parity || framing || break_received; }
};

struct ReceivedByte {
  uint8_t byte = 0;
  LineErrors errors;
};

// What claiming a port found.
enum class ClaimOutcome : uint8_t {
  kClaimed,
  kAbsent,        // the port cannot serve after all, and counts as absent
  kNoHandleLeft,  // the host has no descriptor left to open the port's device with
};

// One serial port below the system's driver: line parameters, modem lines, bytes in and out.
// Abstract so that the port is an 8250 register model on the simulated PC and a terminal device
// on the host. Received bytes reach the driver through the port's interrupt vector, once per
// byte, while the port's received-data interrupt is on (from `program` until `reset`).
class SerialPortHardware {
 public:
  virtual ~SerialPortHardware() = default;

  // Readies the port when it is being opened: kAbsent when it cannot serve after all (the host's
  // device is missing or no terminal), kNoHandleLeft when the host could not open its device for
  // want of a descriptor. Never fails on the simulated PC.
  virtual ClaimOutcome claim() = 0;
  // Gives back what `claim` took, at the close and after a failed open; the host's device gets
  // back the terminal settings it had. Harmless when nothing is claimed.
  virtual void release() = 0;

  // Interrupts disabled, modem-control lines dropped, interrupt line masked.
  virtual void reset() = 0;
  // With interrupts disabled: the line settings, the modem-control lines as given, the
  // received-data interrupt on and the interrupt line unmasked. Bytes the port already holds
  // are kept, not flushed. False when the port refuses the settings (the host's device may);
  // it is then left as it was, and the port cannot serve the open. Never fails on the
  // simulated PC.
  virtual bool program(const LineSettings& settings, ModemControl lines) = 0;
  // The modem-status lines now; a device that has none reports them all present.
  virtual ModemStatus modem_status() = 0;
  // Sends one byte, waiting while the transmitter is busy.
  virtual void transmit(uint8_t byte) = 0;
  // Inside the port's interrupt: the byte received, with its errors; nothing when none waits.
  virtual std::optional<ReceivedByte> receive() = 0;

  // Lets bytes that reached the port since the last call in through the port's interrupt now,
  // at most `room` of them; the rest stay in the port for a later call. The 8250 model
  // interrupts on its own and does nothing here; the host drains its device without waiting.
  virtual void deliver_received(size_t room) = 0;
  // Waits until a byte may have arrived: the host sleeps on its device until it has data (a
  // signal ends the sleep early), the simulated PC lets one clock tick pass. The caller tests
  // again and calls again as needed.
  virtual void wait_for_receive() = 0;
};

}  // namespace uncool::platform
