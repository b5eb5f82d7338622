#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "files/file_table.h"
#include "files/hardware_error_hook.h"
#include "platform/bios_keyboard.h"
#include "platform/dos_files.h"
#include "platform/machine_hardware.h"
#include "strings/string_space.h"

namespace uncool {

class SerialPort;

// What the file operations work on: the table, the store its entries live in, the DOS file
// services, the hook that records hardware errors during them, and the machine's devices.
struct FileContext {
  FileTable& table;
  StringSpace& strings;
  platform::DosFileServices& dos;
  HardwareErrorHook& hardware_errors;
  platform::MachineHardware& hardware;
  platform::BiosKeyboard& keyboard;
  // Acts on a pending keyboard break; called before each test for a keystroke.
  std::function<void()> check_break = [] {};
  // The screen's width at the time of opening, for an entry on "SCRN:".
  uint8_t screen_columns = 80;
  // The drivers of "COM1:" and "COM2:"; null: the machine has no such port.
  std::array<SerialPort*, 2> serial_ports{};
};

}  // namespace uncool
