#include "frame/run_time.h"

#include "frame/keyboard_break.h"

namespace uncool {

FileContext RunTime::file_context() {
  return FileContext{
      .table = files,
      .strings = strings,
      .dos = machine.files,
      .hardware_errors = hardware_errors,
      .hardware = machine.hardware,
      .keyboard = machine.keyboard,
      .check_break = [this] { check_break(*this); },
      .screen_columns = screen.columns,
      .serial_ports = {&serial_ports[0], &serial_ports[1]},
  };
}

}  // namespace uncool
