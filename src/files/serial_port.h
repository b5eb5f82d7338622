#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file_context.h"
#include "files/file_entry.h"
#include "files/serial_options.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine_hardware.h"
#include "platform/serial_port_hardware.h"

namespace uncool {

// One of the two serial ports, "COM1:" and "COM2:", as the system drives it: the I/O address
// from the BIOS data, the receive handler it puts in the port's vector while the port is open,
// the 256-byte receive ring that handler fills, the settings of the open and the receive errors
// waiting to be reported. The handler, at interrupt time, is the only one to add to the ring;
// the ring's count and read index change elsewhere only with interrupts held off.
class SerialPort final : public platform::InterruptHandler {
 public:
  static constexpr size_t kRingBytes = 256;

  // index 0 is "COM1:" on IRQ 4 (vector 0Ch), 1 is "COM2:" on IRQ 3 (vector 0Bh). hardware: the
  // port below the driver, null where the machine gives none.
  SerialPort(int index, platform::MachineHardware& machine, platform::SerialPortHardware* hardware);
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // The I/O address from the BIOS data area, taken at start-up; 0: the machine has no such port.
  void set_address(uint16_t address) { address_ = address; }
  uint16_t address() const { return address_; }
  bool is_open() const { return open_; }

  // The steps of an open, each in its place of the open's order.
  // The receive handler into the port's vector, the handler it replaces kept.
  void install_handler();
  // kAbsent when the machine has no such port: address 0, or a port that cannot serve.
  platform::ClaimOutcome claim();
  // Interrupts off, modem-control lines dropped, interrupt line masked; the default settings.
  void reset_with_defaults();
  // With interrupts disabled: speed, line settings, modem-control lines, received-data interrupt
  // on, interrupt line unmasked. False when the port refuses the settings.
  bool program(const SerialSettings& settings);
  // Polls the required modem-status lines, waiting for the next clock tick between two polls;
  // false when the last poll still finds one missing.
  bool wait_for_modem_status();
  void mark_open() { open_ = true; }
  // After a failure from the handler's installation on: the replaced handler put back, and a
  // port that was claimed reset and released.
  void abandon_open(bool claimed);

  // Closing: the replaced handler put back, the port reset and released, marked closed.
  void close();

  // True exactly when the ring holds no byte; a pending receive error does not count.
  bool ring_empty();
  // The oldest byte of the ring, waiting without time limit until there is one. A pending
  // receive error is cleared and raised instead: 57 for a line error, 69 for lost bytes.
  uint8_t take_byte();
  void transmit(std::span<const uint8_t> bytes);

  // The receive interrupt: every byte the port holds goes into the ring.
  void on_interrupt(platform::InterruptRegisters& registers) override;

 private:
  bool modem_status_present();
  void give_back_handler();
  void reset_port();
  size_t room() const { return kRingBytes - count_; }

  uint8_t vector_;
  platform::MachineHardware& machine_;
  platform::SerialPortHardware* hardware_;
  uint16_t address_ = 0;
  platform::InterruptHandler* replaced_ = nullptr;
  bool handler_installed_ = false;
  SerialSettings settings_;
  bool open_ = false;

  std::array<uint8_t, kRingBytes> ring_{};
  uint16_t count_ = 0;      // bytes waiting, 0 to 256: a full ring is a count of 256
  uint8_t read_index_ = 0;  // both indexes wrap at 256 by their width
  uint8_t write_index_ = 0;
  bool line_error_pending_ = false;
  bool bytes_lost_pending_ = false;
};

// The driver of "COM1:" or "COM2:"; null where the machine has no such port.
SerialPort* serial_port_for(FileContext& files, Device device);
// The driver of the port that an open serial entry stands for.
SerialPort& serial_port_of(FileContext& files, const FileEntry& entry);

}  // namespace uncool
