#include "files/serial_port.h"

#include <cassert>

#include "errors/run_time_error.h"

namespace uncool {

SerialPort::SerialPort(int index, platform::MachineHardware& machine,
                       platform::SerialPortHardware* hardware)
    : vector_(index == 0 ? platform::vector::kSerialPort1 : platform::vector::kSerialPort2),
      machine_(machine),
      hardware_(hardware) {}

void SerialPort::install_handler() {
  assert(!handler_installed_ && "a port's handler is installed once per open");
  // One vector exchange with interrupts disabled, so no interrupt finds it half-written.
  machine_.disable_interrupts();
  replaced_ = machine_.vectors().get(vector_);
  machine_.vectors().set(vector_, this);
  machine_.enable_interrupts();
  handler_installed_ = true;
}

void SerialPort::give_back_handler() {
  if (!handler_installed_) return;
  machine_.disable_interrupts();
  machine_.vectors().set(vector_, replaced_);
  machine_.enable_interrupts();
  handler_installed_ = false;
}

platform::ClaimOutcome SerialPort::claim() {
  if (address_ == 0 || !hardware_) return platform::ClaimOutcome::kAbsent;
  return hardware_->claim();
}

void SerialPort::reset_port() {
  machine_.disable_interrupts();
  hardware_->reset();
  machine_.enable_interrupts();
}

void SerialPort::reset_with_defaults() {
  // One stretch with interrupts disabled: the port is quiet before its handler's settings and
  // ring change, and nothing received by an earlier open is delivered by this one.
  machine_.disable_interrupts();
  hardware_->reset();
  settings_ = SerialSettings{};
  count_ = 0;
  read_index_ = write_index_ = 0;
  line_error_pending_ = bytes_lost_pending_ = false;
  machine_.enable_interrupts();
}

bool SerialPort::program(const SerialSettings& settings) {
  settings_ = settings;
  machine_.disable_interrupts();
  const bool programmed =
      hardware_->program(settings.line, {settings.data_terminal_ready, settings.request_to_send});
  machine_.enable_interrupts();
  return programmed;
}

bool SerialPort::modem_status_present() {
  const platform::ModemStatus status = hardware_->modem_status();
  return (settings_.clear_to_send_timeout_ms == 0 || status.clear_to_send) &&
         (settings_.data_set_ready_timeout_ms == 0 || status.data_set_ready) &&
         (settings_.carrier_detect_timeout_ms == 0 || status.carrier_detect);
}

bool SerialPort::wait_for_modem_status() {
  const int polls = settings_.modem_status_polls();
  for (int poll = 1;; ++poll) {
    if (modem_status_present()) return true;
    if (poll == polls) return false;
    // Between two polls, not after the last one.
    machine_.wait_for_tick();
  }
}

void SerialPort::abandon_open(bool claimed) {
  give_back_handler();
  if (claimed) {
    reset_port();
    hardware_->release();
  }
}

void SerialPort::close() {
  abandon_open(true);
  open_ = false;
}

void SerialPort::on_interrupt(platform::InterruptRegisters&) {
  while (std::optional<platform::ReceivedByte> received = hardware_->receive()) {
    const platform::LineErrors& errors = received->errors;
    const bool parity_counts = errors.parity && settings_.line.check_parity;
    if (errors.overrun || errors.framing || errors.break_received || parity_counts) {
      line_error_pending_ = true;
    }
    // A garbled byte or a break is no data; after an overrun the byte itself is sound, and a
    // parity error that is not checked passes the byte as it came.
    if (errors.framing || errors.break_received || parity_counts) continue;
    if (count_ == kRingBytes) {
      bytes_lost_pending_ = true;  // the new byte is dropped, the ring keeps the older ones
      continue;
    }
    ring_[write_index_++] = static_cast<uint8_t>(received->byte & settings_.received_mask());
    ++count_;
  }
  machine_.end_of_interrupt();
}

bool SerialPort::ring_empty() {
  hardware_->deliver_received(room());
  return count_ == 0;
}

uint8_t SerialPort::take_byte() {
  for (;;) {
    hardware_->deliver_received(room());
    machine_.disable_interrupts();
    // A line error is reported before lost bytes when both are pending; the other stays.
    if (line_error_pending_) {
      line_error_pending_ = false;
      machine_.enable_interrupts();
      raise_run_time_error(error::kDeviceError);
    }
    if (bytes_lost_pending_) {
      bytes_lost_pending_ = false;
      machine_.enable_interrupts();
      raise_run_time_error(error::kReceiveOverflow);
    }
    if (count_ > 0) {
      const uint8_t byte = ring_[read_index_++];
      --count_;
      machine_.enable_interrupts();
      return byte;
    }
    machine_.enable_interrupts();
    hardware_->wait_for_receive();
  }
}

void SerialPort::transmit(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) hardware_->transmit(byte);
}

SerialPort* serial_port_for(FileContext& files, Device device) {
  return files.serial_ports[device == Device::kSerial1 ? 0 : 1];
}

SerialPort& serial_port_of(FileContext& files, const FileEntry& entry) {
  SerialPort* port = serial_port_for(files, entry.device);
  assert(port && port->is_open() && "a serial entry stands for an open port");
  return *port;
}

}  // namespace uncool
