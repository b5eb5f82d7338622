#pragma once

#include <cstdint>

namespace uncool::platform {

// 16h/00h: the scan code (AH) and character code (AL) of a keystroke.
struct Keystroke {
  uint8_t scan_code = 0;
  uint8_t character = 0;
};

// Bits of the BIOS keyboard flags byte at 0040:0017.
namespace shift_flag {
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
}  // namespace shift_flag

// The BIOS keyboard service and the keyboard hardware that the keyboard watcher reads. Abstract so
// that keys come from a scenario on the simulated PC and from the host's terminal and signals.
class BiosKeyboard {
 public:
  virtual ~BiosKeyboard() = default;

  // 16h/01h: whether a keystroke waits in the BIOS buffer.
  virtual bool key_waiting() = 0;
  // 16h/00h: takes the oldest keystroke, waiting for one; each wait is one step of the machine.
  virtual Keystroke read_key() = 0;
  // The keyboard flags byte at 0040:0017.
  virtual uint8_t shift_flags() = 0;
  // Port 60h: the scan code of the key event being served.
  virtual uint8_t read_data_port() = 0;
  // Sets and clears bit 7 of port 61h: the keyboard takes the key as read.
  virtual void acknowledge_key() = 0;
};

}  // namespace uncool::platform
