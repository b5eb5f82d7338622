#include "files/serial_opening.h"

#include <optional>

#include "errors/run_time_error.h"
#include "files/device_table.h"
#include "files/serial_port.h"

namespace uncool {

namespace {

// Undoes an open that does not complete, on every way out of it, run-time errors included.
class OpeningGuard {
 public:
  explicit OpeningGuard(SerialPort& port) : port_(port) {}
  OpeningGuard(const OpeningGuard&) = delete;
  OpeningGuard& operator=(const OpeningGuard&) = delete;
  ~OpeningGuard() {
    if (!completed_) port_.abandon_open(claimed_);
  }
  void claimed() { claimed_ = true; }
  void completed() { completed_ = true; }

 private:
  SerialPort& port_;
  bool claimed_ = false;
  bool completed_ = false;
};

}  // namespace

void open_serial_port(FileContext& files, Device device, std::string_view options,
                      int16_t file_number, int16_t record_length) {
  SerialPort* port = serial_port_for(files, device);
  // A machine without the driver's state for the port has no such port.
  if (!port) raise_run_time_error(error::kPortNotPresent);

  // The port serves one entry at a time, under whatever number.
  if (port->is_open()) raise_run_time_error(error::kFileAlreadyOpen);

  port->install_handler();
  OpeningGuard guard(*port);
  switch (port->claim()) {
    case platform::ClaimOutcome::kClaimed:
      break;
    case platform::ClaimOutcome::kNoHandleLeft:
      raise_run_time_error(error::kNoHandleLeft);
    case platform::ClaimOutcome::kAbsent:
      raise_run_time_error(error::kPortNotPresent);
  }
  guard.claimed();

  port->reset_with_defaults();
  std::optional<SerialSettings> settings = parse_serial_options(options);
  if (!settings) raise_run_time_error(error::kBadFileName);
  // A port that will not take its settings cannot serve, as one that is not there.
  if (!port->program(*settings)) raise_run_time_error(error::kPortNotPresent);
  if (!port->wait_for_modem_status()) raise_run_time_error(error::kDeviceTimeout);

  if (files.table.find_entry(file_number)) raise_run_time_error(error::kFileAlreadyOpen);
  if (!is_record_length_allowed(record_length)) raise_run_time_error(error::kArgumentOutOfRange);
  const uint16_t buffer_size = static_cast<uint16_t>(record_length);

  FileEntry entry;
  entry.file_number = file_number;
  entry.device = device;
  entry.mode = file_mode::kRandom;  // whatever letter was given
  entry.buffer_size = buffer_size;
  entry.width = device_width(device, files.screen_columns);
  entry.lf_after_cr = settings->lf_after_cr ? 1 : 0;
  entry.block = files.strings.reserve_block(static_cast<int16_t>(kFileEntryBytes + buffer_size));
  files.table.append(entry);
  port->mark_open();
  guard.completed();
}

}  // namespace uncool
