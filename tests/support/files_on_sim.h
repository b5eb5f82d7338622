#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_context.h"
#include "files/file_table.h"
#include "files/hardware_error_hook.h"
#include "files/serial_port.h"
#include "platform/sim/machine.h"
#include "platform/sim/scenario.h"
#include "strings/string_operations.h"
#include "strings/string_space.h"
#include "support/raised_by.h"

namespace uncool::testing {

// The file operations over a simulated PC's disk, without the rest of the program: a string
// space, a file table and the hardware-error hook standing in the critical-error vector.
class FilesOnSim {
 public:
  explicit FilesOnSim(const sim::Scenario& scenario,
                      int32_t space_bytes = StringSpace::kMaxCapacity)
      : sim_(scenario),
        strings_(space_bytes),
        context_{table_, strings_, sim_.machine().files, hook_, sim_.machine().hardware,
                 sim_.machine().keyboard},
        serial_ports_{{{0, sim_.machine().hardware, sim_.machine().serial_ports[0]},
                       {1, sim_.machine().hardware, sim_.machine().serial_ports[1]}}} {
    sim_.machine().hardware.vectors().set(platform::vector::kCriticalError, &hook_);
    for (int port = 0; port < 2; ++port) {
      SerialPort& driver = serial_ports_[static_cast<size_t>(port)];
      driver.set_address(sim_.machine().hardware.serial_port_address(port));
      context_.serial_ports[static_cast<size_t>(port)] = &driver;
    }
  }

  FileContext& files() { return context_; }
  FileTable& table() { return table_; }
  StringSpace& strings() { return strings_; }
  sim::SimMachine& sim() { return sim_; }
  SerialPort& serial_port(int index) { return serial_ports_[static_cast<size_t>(index)]; }
  // The file services called so far, as the simulated DOS logs them ("read 128 -> 4").
  std::vector<std::string> file_calls() const { return sim_.dos_calls().file_services(); }

  Temporary text(std::string_view bytes) {
    return make_string(strings_, as_bytes(bytes));
  }
  std::string bytes_of(StringValue value) const {
    auto bytes = strings_.bytes(value);
    return std::string(bytes.begin(), bytes.end());
  }
  // Opens a file; the name and mode are made as temporaries, as the program makes them.
  void open(int16_t number, std::string_view name, std::string_view mode,
            int16_t record_length = 128);

 private:
  sim::SimMachine sim_;
  StringSpace strings_;
  FileTable table_;
  HardwareErrorHook hook_;
  FileContext context_;
  std::array<SerialPort, 2> serial_ports_;
};

}  // namespace uncool::testing
