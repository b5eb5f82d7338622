#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine_hardware.h"
#include "platform/sim/pc/machine_halt.h"
#include "platform/sim/pc/own_handler.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

class SimKeyboard;
class SimUart;

// The machine below the BIOS services of the simulated PC: processor class, coprocessor,
// vector table with the machine's own handlers, interrupt flag, timer channel 0, speaker,
// interrupt controller, BIOS data, a clock that moves only when the program waits on it, and
// the scenario's events, delivered at the program points they are scheduled for.
class SimHardware final : public platform::MachineHardware {
 public:
  struct TimerProgramming {
    uint8_t mode = 0;
    uint32_t divisor = 0;
  };

  // Coprocessor status word bits.
  static constexpr uint16_t kInvalidOperation = 0x0001;
  static constexpr uint16_t kZeroDivide = 0x0004;
  static constexpr uint16_t kOverflowBit = 0x0008;
  static constexpr uint16_t kUnderflow = 0x0010;
  static constexpr uint16_t kErrorSummary = 0x0080;

  // vectors: the table at 0000:0000, which the machine fills with its own handlers; waits: the
  // machine's limit, which every read of the clock counts toward.
  SimHardware(const Scenario& scenario, platform::InterruptVectors& vectors, SimKeyboard& keyboard,
              WaitLimit& waits);

  // The serial ports whose arrivals follow the clock; null for a missing port.
  void attach_serial_ports(SimUart* com1, SimUart* com2);

  platform::InterruptVectors& vectors() override { return vectors_; }
  void disable_interrupts() override;
  void enable_interrupts() override;
  bool push_stores_decremented_stack_pointer() override;
  uint16_t equipment_list() override;
  void coprocessor_initialise() override;
  uint16_t coprocessor_store_status_word(uint16_t word_before) override;
  void coprocessor_load_control_word(uint16_t control_word) override;
  // The instruction the latest non-maskable interrupt's kind stands for: a store for
  // "invalid-store", a division for "invalid-divide" and "zero-divide".
  platform::CoprocessorInstruction coprocessor_exception_instruction() override;
  void coprocessor_clear_exceptions() override;
  void speaker_off() override;
  void program_timer_channel0(uint8_t mode, uint32_t divisor) override;
  void end_of_interrupt() override { ++end_of_interrupts_; }
  uint16_t serial_port_address(int index) override;
  // Reading the count is how the program waits for the clock: each read lets one tick pass.
  uint32_t tick_count() override;
  // One tick passes; the wait counts toward the machine's limit as a read of the clock does.
  void wait_for_tick() override;
  // One tick passes for a part of the machine that counts the wait itself (a serial port).
  void pass_tick() { tick(); }
  void reached(platform::ProgramPoint point) override;

  // What DOS's default handler of interrupt 23h does: it ends the program.
  void on_dos_break(std::function<void()> end_program) { end_on_break_ = std::move(end_program); }

  // A vector changed through DOS, which holds interrupts off itself.
  void vector_set_through_dos(uint8_t number);

  // The kind of the latest non-maskable interrupt the machine raised; it stands for the
  // instruction the coprocessor names for its exception.
  std::optional<NmiKind> last_nmi() const { return last_nmi_; }

  bool interrupts_enabled() const { return interrupts_enabled_; }
  // Vectors that differ from the machine's own handlers, as "08h".
  std::vector<std::string> changed_vectors() const;
  // Vector changes made while interrupts were on (not through DOS).
  int unguarded_vector_changes() const;
  TimerProgramming timer() const { return timer_; }
  const std::vector<TimerProgramming>& timer_programmings() const { return timer_programmings_; }
  bool speaker_is_off() const { return !speaker_on_; }
  int speaker_off_calls() const { return speaker_off_calls_; }
  int end_of_interrupts() const { return end_of_interrupts_; }
  uint32_t ticks() const { return bios_ticks_; }
  bool coprocessor_initialised() const { return coprocessor_initialised_; }
  std::optional<uint16_t> coprocessor_control_word() const { return control_word_; }
  // The machine's own fault and error handlers that ran, in order, as "02h".
  const std::vector<std::string>& own_handler_calls() const { return own_handler_calls_; }
  // Times the DOS critical-error handler itself ran: the user would have been asked.
  int critical_error_prompts() const;

 private:
  OwnHandler& own(uint8_t vector, OwnHandler::Action action);
  void note_own_call(uint8_t vector);
  void tick();
  void raise_processor_fault(uint8_t vector);
  void raise_nmi(NmiKind kind);
  void press_keys_at(EventPoint point);
  void check_vector_changes();

  const Scenario& scenario_;
  SimKeyboard& keyboard_;
  std::array<SimUart*, 2> uarts_{};
  platform::InterruptVectors& vectors_;
  std::vector<std::unique_ptr<OwnHandler>> own_handlers_;
  OwnHandler* critical_error_handler_ = nullptr;
  std::array<platform::InterruptHandler*, 256> initial_{};
  std::array<platform::InterruptHandler*, 256> snapshot_{};  // as interrupts were last enabled
  int unguarded_changes_ = 0;
  bool interrupts_enabled_ = true;
  TimerProgramming timer_;
  std::vector<TimerProgramming> timer_programmings_;
  bool speaker_on_;
  int speaker_off_calls_ = 0;
  int end_of_interrupts_ = 0;
  uint32_t bios_ticks_ = 0;
  uint32_t waits_ = 0;
  WaitLimit& wait_limit_;
  uint16_t status_word_ = 0;
  bool coprocessor_initialised_ = false;
  std::optional<uint16_t> control_word_;
  std::optional<NmiKind> last_nmi_;
  std::vector<std::string> own_handler_calls_;
  int read_lines_started_ = 0;
  int read_lines_ended_ = 0;
  std::function<void()> end_on_break_;
};

}  // namespace uncool::sim
