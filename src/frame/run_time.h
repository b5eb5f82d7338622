#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "files/file_context.h"
#include "files/file_table.h"
#include "files/hardware_error_hook.h"
#include "files/serial_port.h"
#include "frame/fault_kind.h"
#include "frame/handler_table.h"
#include "frame/machine_profile.h"
#include "frame/screen_state.h"
#include "platform/machine.h"
#include "strings/string_space.h"
#include "strings/string_value.h"

namespace uncool {

// The machine state that the system holds for the whole run, gathered in one place and passed by
// reference: the profiles, the screen, the handlers, the string space and the file table.
struct RunTime {
  explicit RunTime(platform::Machine& m)
      : machine(m),
        serial_ports{{{0, m.hardware, m.serial_ports[0]}, {1, m.hardware, m.serial_ports[1]}}} {}

  // The file operations' view of this state.
  FileContext file_context();

  platform::Machine& machine;
  MachineProfile profile;
  DisplayProfile display;
  ScreenState screen;
  HandlerTable handlers;
  HardwareErrorHook hardware_errors;
  StringSpace strings{StringSpace::kBookkeepingBytes};
  FileTable files;
  StringConstant comment_marker;  // "//"
  StringConstant output_name;     // "uncool.ltr"
  // The program location of the pass's call now running, printed in a run-time error report.
  int16_t program_location = 0;
  // Set at interrupt time by the keyboard watcher, cleared by check_break and by start-up.
  volatile uint8_t break_pending = 0;
  // A coprocessor exception's run-time error number, recorded at interrupt time and raised when
  // the pass enters its next call; 0 for none.
  volatile int16_t pending_coprocessor_error = 0;
  // The kind of the last fault that the frame's handlers took.
  std::optional<FaultKind> last_fault;
  // The timer tick's handler at start-up, given back at the end, once start-up has taken it.
  platform::InterruptHandler* start_timer_tick = nullptr;
  bool timer_tick_taken = false;
  // Start-up has recorded the display, so the end puts it back.
  bool display_recorded = false;
  // The drivers of "COM1:" and "COM2:", their addresses from the BIOS data area.
  std::array<SerialPort, 2> serial_ports;
};

}  // namespace uncool
