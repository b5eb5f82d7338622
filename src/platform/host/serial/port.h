#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/process/waits.h"
#include "platform/host/serial/line_error_marks.h"
#include "platform/host/serial/termios_adapter.h"
#include "platform/interrupt_vectors.h"
#include "platform/serial_port_hardware.h"

namespace uncool::host {

// A serial port on Linux: a terminal device (a serial line, a USB adapter, a pseudo-terminal)
// opened when the port is claimed and closed when it is released, its settings as found put
// back then or, at the latest, when this object is destroyed. Received bytes reach the port's
// interrupt vector when the driver lets them in, at most as many as its ring can take, so bytes
// the device holds are never thrown away. Modem lines that the device does not have (a
// pseudo-terminal has none) read as present.
class HostSerialPort final : public platform::SerialPortHardware {
 public:
  // device: the path of the terminal; bios_address: the address the BIOS data gives while the
  // device exists; vector: the port's interrupt vector in `vectors`; waits: how a send waits for
  // room (HostWaits; none: plainly, nothing gives up).
  HostSerialPort(std::string device, uint16_t bios_address, uint8_t vector,
                 platform::InterruptVectors& vectors, HostWaits* waits = nullptr);

  // The address for the BIOS data area: bios_address while the device exists as a character
  // device, else 0. Looks at the path only: the device is not opened before the port is.
  uint16_t address() const;

  // What kept the port from serving, in words for the line after the run ("no such device", "is
  // not a terminal"): what the last claim or programming met, else what the path is now. Empty
  // when nothing is amiss.
  std::string refusal() const;
  const std::string& device() const { return device_; }

  platform::ClaimOutcome claim() override;
  void release() override;
  void reset() override;
  // False when the terminal refuses the settings: a device that has been hung up, or one whose
  // driver cannot take them. The port then stays reset; its release puts the settings found
  // back. The bytes the device holds by the first programming of a claim are received as they
  // are; receive errors are read from the marks only in what arrives after.
  bool program(const platform::LineSettings& settings, platform::ModemControl lines) override;
  platform::ModemStatus modem_status() override;
  // Waits while the device cannot take the byte; a peer that never reads holds it for ever. Where
  // the waits give up (an ending signal) the byte is not sent, and the program is to end.
  void transmit(uint8_t byte) override;
  std::optional<platform::ReceivedByte> receive() override;
  void deliver_received(size_t room) override;
  void wait_for_receive() override;

 private:
  void set_modem_control(platform::ModemControl lines);

  std::string device_;
  std::string refusal_;  // what the last claim or programming met; empty: nothing
  uint16_t bios_address_;
  uint8_t vector_;
  platform::InterruptVectors& vectors_;
  PlainWaits plain_waits_;
  HostWaits& waits_;
  UniqueFd fd_;
  // Declared after the descriptor, so it puts the settings back before the descriptor closes.
  std::optional<TermiosAdapter> terminal_;
  bool interrupt_on_ = false;
  bool hung_up_ = false;        // the device has no other side any more: no byte can come
  bool marks_started_ = false;  // the port's settings, which mark receive errors, are in force
  LineErrorMarks marks_;
  std::deque<platform::ReceivedByte> received_;  // announced, not yet taken by the handler
};

}  // namespace uncool::host
