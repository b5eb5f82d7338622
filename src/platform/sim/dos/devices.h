#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "platform/interrupt_vectors.h"
#include "platform/machine_hardware.h"
#include "platform/sim/dos/device.h"
#include "platform/sim/pc/keyboard.h"
#include "platform/sim/pc/uart.h"
#include "platform/sim/pc/video.h"

namespace uncool::sim {

// DOS's own character devices as the simulated DOS drives them, each read and write in DOS's
// cooked mode:
// - CON reads a line as DOS's console does: keys through the BIOS keyboard service, echoed on
//   the screen through the BIOS teletype; Enter ends the line, which is delivered with CR LF;
//   Backspace takes back the last character, Esc the whole line; Ctrl+C (or the 0000h keystroke of
//   a Ctrl+Break) echoes "^C" and raises 23h, after which, should the handler return, the line
//   starts again; other control bytes are kept and echoed as "^X";
//   keys without a character are ignored; a line holds at most 127 characters. What a read does
//   not take of the line stays for the next read. Writes go to the screen.
// - NUL, PRN, LPT1 to LPT3 and CLOCK$ read nothing and take every write.
// - AUX and COM1 to COM4 go byte by byte through the BIOS serial service of the scenario's
//   ports (AUX is COM1): a read ends after a CR or before a Ctrl+Z; a port that gives no byte
//   within the BIOS's time (18 ticks of the clock), or that the BIOS lists no address for, or
//   whose modem lines keep a byte from being sent, fails with a read or write fault.
class SimDosDevices {
 public:
  // A read or a write: the bytes it moved, and the hardware error code it failed with.
  struct Transfer {
    uint16_t count = 0;
    std::optional<uint8_t> hardware_error;
  };

  SimDosDevices(SimKeyboard& keyboard, SimVideo& video, platform::MachineHardware& hardware,
                platform::InterruptVectors& vectors);
  // The machine's serial ports; null for a missing port.
  void attach_serial_ports(SimUart* com1, SimUart* com2) { ports_ = {com1, com2}; }

  Transfer read(const DosDevice& device, std::span<uint8_t> buffer);
  Transfer write(const DosDevice& device, std::span<const uint8_t> bytes);

 private:
  void read_console_line();
  void echo(uint8_t byte);
  Transfer read_serial(int unit, std::span<uint8_t> buffer);
  Transfer write_serial(int unit, std::span<const uint8_t> bytes);
  SimUart* port(int unit) const;

  SimKeyboard& keyboard_;
  SimVideo& video_;
  platform::MachineHardware& hardware_;
  platform::InterruptVectors& vectors_;
  std::array<SimUart*, 2> ports_{};
  std::deque<uint8_t> console_line_;  // typed, not yet read
};

}  // namespace uncool::sim
