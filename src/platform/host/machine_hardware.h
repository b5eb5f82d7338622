#pragma once

#include <chrono>
#include <cstdint>

#include "platform/interrupt_vectors.h"
#include "platform/machine_hardware.h"

namespace uncool::host {

class HostSerialPort;

// The machine below the BIOS on the host: a 286-class processor with a coprocessor, the serial
// ports the host's terminal devices stand for, and a clock that ticks 18.2 times a second from the
// machine's making. The timer, the speaker, the interrupt controller and the coprocessor's control
// word do nothing: what the program gives them is dropped.
class HostMachineHardware final : public platform::MachineHardware {
 public:
  static constexpr uint16_t kEquipmentList = 0x0002;  // bit 1: a coprocessor is installed

  HostMachineHardware();

  // The ports whose addresses the BIOS data gives; null for none.
  void attach_serial_ports(const HostSerialPort* com1, const HostSerialPort* com2);

  platform::InterruptVectors& vectors() override;
  void disable_interrupts() override;
  void enable_interrupts() override;
  bool push_stores_decremented_stack_pointer() override;
  uint16_t equipment_list() override;
  void coprocessor_initialise() override;
  // The status word of an initialised coprocessor: 0.
  uint16_t coprocessor_store_status_word(uint16_t word_before) override;
  void coprocessor_load_control_word(uint16_t control_word) override;
  // The host's coprocessor never signals an exception.
  platform::CoprocessorInstruction coprocessor_exception_instruction() override;
  void coprocessor_clear_exceptions() override;
  void speaker_off() override;
  void program_timer_channel0(uint8_t mode, uint32_t divisor) override;
  void end_of_interrupt() override;
  uint16_t serial_port_address(int index) override;
  uint32_t tick_count() override;
  // Sleeps until the next tick, or until an ending signal has been recorded.
  void wait_for_tick() override;
  // The host's events come when they come: nothing is scheduled at the program's points.
  void reached(platform::ProgramPoint point) override;

 private:
  platform::InterruptVectors vectors_;
  const HostSerialPort* serial_ports_[2] = {nullptr, nullptr};
  std::chrono::steady_clock::time_point started_;
};

}  // namespace uncool::host
