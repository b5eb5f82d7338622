#include "platform/host/machine_hardware.h"

#include <time.h>

#include "platform/host/process/signals.h"
#include "platform/host/serial/port.h"

namespace uncool::host {

namespace {

// The timer's input clock, divided by the standard divisor for the tick.
constexpr uint64_t kTimerInputHz = 1'193'182;

}  // namespace

HostMachineHardware::HostMachineHardware() : started_(std::chrono::steady_clock::now()) {}

platform::InterruptVectors& HostMachineHardware::vectors() { return vectors_; }

void HostMachineHardware::disable_interrupts() {}

void HostMachineHardware::enable_interrupts() {}

bool HostMachineHardware::push_stores_decremented_stack_pointer() { return false; }

uint16_t HostMachineHardware::equipment_list() { return kEquipmentList; }

void HostMachineHardware::coprocessor_initialise() {}

uint16_t HostMachineHardware::coprocessor_store_status_word(uint16_t) { return 0; }

void HostMachineHardware::coprocessor_load_control_word(uint16_t) {}

platform::CoprocessorInstruction HostMachineHardware::coprocessor_exception_instruction() {
  return platform::CoprocessorInstruction::kOther;
}

void HostMachineHardware::coprocessor_clear_exceptions() {}

void HostMachineHardware::speaker_off() {}

void HostMachineHardware::program_timer_channel0(uint8_t, uint32_t) {}

void HostMachineHardware::end_of_interrupt() {}

void HostMachineHardware::attach_serial_ports(const HostSerialPort* com1,
                                              const HostSerialPort* com2) {
  serial_ports_[0] = com1;
  serial_ports_[1] = com2;
}

uint16_t HostMachineHardware::serial_port_address(int index) {
  if (index < 0 || index > 1 || !serial_ports_[index]) return 0;
  return serial_ports_[index]->address();
}

uint32_t HostMachineHardware::tick_count() {
  const auto elapsed = std::chrono::steady_clock::now() - started_;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds).count();
  // Whole seconds and the rest apart, so the product cannot overflow.
  const uint64_t timer_counts = static_cast<uint64_t>(seconds.count()) * kTimerInputHz +
                                static_cast<uint64_t>(nanoseconds) * kTimerInputHz / 1'000'000'000;
  return static_cast<uint32_t>(timer_counts / platform::kStandardTickDivisor);
}

void HostMachineHardware::wait_for_tick() {
  const uint32_t start = tick_count();
  while (tick_count() == start) {
    // The serial open polls the modem lines between ticks for up to 72 s: a signal must end
    // that at once, not at the next file call.
    if (HostSignals::any_to_act_on()) return;
    // A tick is about 55 ms; sleeping a few at a time keeps the wait close to the tick without
    // spinning. A signal cuts a sleep short and the loop looks again.
    const timespec pause{0, 5'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

void HostMachineHardware::reached(platform::ProgramPoint) {}

}  // namespace uncool::host
