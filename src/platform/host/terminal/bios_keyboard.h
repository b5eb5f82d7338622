#pragma once

#include <cstdint>

#include "platform/bios_keyboard.h"

namespace uncool::host {

// The keyboard on the host, for now: keys are the bytes of standard input, read one at a time
// and only when asked for; no shift key is held. A test for a key waits a little for one, so that
// a reader waiting for a key sleeps. The end of the input gives one Ctrl+Z, as a key that waits;
// after it no key ever waits again, and a read without a test still gives Ctrl+Z.
class HostBiosKeyboard final : public platform::BiosKeyboard {
 public:
  static constexpr uint8_t kEndOfInputCharacter = 0x1A;  // Ctrl+Z, what DOS gives at the end

  // The descriptor the keys come from (standard input), borrowed.
  explicit HostBiosKeyboard(int fd = 0);

  // Waits up to a clock tick for a byte, or the end, to be there.
  bool key_waiting() override;
  // Waits for one byte; the end of the input, or an error, gives Ctrl+Z.
  platform::Keystroke read_key() override;
  uint8_t shift_flags() override;
  uint8_t read_data_port() override;
  void acknowledge_key() override;

 private:
  int fd_;
  bool at_end_ = false;  // the end of the input was read
};

}  // namespace uncool::host
