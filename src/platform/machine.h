#pragma once

#include "platform/bios_keyboard.h"
#include "platform/bios_video.h"
#include "platform/dos_files.h"
#include "platform/dos_process.h"
#include "platform/machine_hardware.h"
#include "platform/serial_port_hardware.h"

namespace uncool::platform {

// Everything the system reaches of the machine, one group of services each. The entry points
// build it from the host or the simulated PC and pass it by reference; the system never knows
// which one it runs on.
struct Machine {
  DosProcess& process;
  DosFileServices& files;
  BiosVideo& video;
  BiosKeyboard& keyboard;
  MachineHardware& hardware;
  SerialPortHardware* serial_ports[2];  // null where the machine gives no backend for the port
};

}  // namespace uncool::platform
