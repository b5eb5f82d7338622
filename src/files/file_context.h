#pragma once

#include "files/file_table.h"
#include "files/hardware_error_hook.h"
#include "platform/dos_files.h"
#include "strings/string_space.h"

namespace uncool {

// What the file operations work on: the table, the store its entries live in, the DOS file
// services and the hook that records hardware errors during them.
struct FileContext {
  FileTable& table;
  StringSpace& strings;
  platform::DosFileServices& dos;
  HardwareErrorHook& hardware_errors;
};

}  // namespace uncool
