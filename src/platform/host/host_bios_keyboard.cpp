#include "platform/host/host_bios_keyboard.h"

#include <span>

#include "platform/host/fd_transfer.h"

namespace uncool::host {

HostBiosKeyboard::HostBiosKeyboard(int fd) : fd_(fd) {}

bool HostBiosKeyboard::key_waiting() { return false; }

platform::Keystroke HostBiosKeyboard::read_key() {
  uint8_t byte = 0;
  const TransferOutcome got = read_fully(fd_, std::span(&byte, 1));
  if (got.bytes == 0) byte = kEndOfInputCharacter;
  return {0, byte};
}

uint8_t HostBiosKeyboard::shift_flags() { return 0; }

uint8_t HostBiosKeyboard::read_data_port() { return 0; }

void HostBiosKeyboard::acknowledge_key() {}

}  // namespace uncool::host
