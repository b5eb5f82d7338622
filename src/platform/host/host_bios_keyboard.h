#pragma once

#include <cstdint>

#include "platform/bios_keyboard.h"

namespace uncool::host {

// The keyboard on the host, for now: keys are the bytes of standard input, read one at a time
// and only when asked for; nothing is ever waiting and no shift key is held.
class HostBiosKeyboard final : public platform::BiosKeyboard {
 public:
  static constexpr uint8_t kEndOfInputCharacter = 0x1A;  // Ctrl+Z, what DOS gives at the end

  // The descriptor the keys come from (standard input), borrowed.
  explicit HostBiosKeyboard(int fd = 0);

  bool key_waiting() override;
  // Waits for one byte; the end of the input, or an error, gives Ctrl+Z.
  platform::Keystroke read_key() override;
  uint8_t shift_flags() override;
  uint8_t read_data_port() override;
  void acknowledge_key() override;

 private:
  int fd_;
};

}  // namespace uncool::host
