#pragma once

#include <cstdint>

#include "platform/interrupt_vectors.h"

namespace uncool::platform {

// Timer channel 0 modes that the frame programs.
inline constexpr uint8_t kTimerSquareWave = 3;
// A divisor of 65,536 is written to the timer as 0.
inline constexpr uint32_t kStandardTickDivisor = 65536;

// The kind of instruction a coprocessor exception arose in, as the coprocessor's saved environment
// tells by its opcode: it decides what an invalid operation means.
enum class CoprocessorInstruction : uint8_t {
  kIntegerStore,  // a store into an integer (FIST, FISTP)
  kDivision,      // FDIV and its forms
  kOther,
};

// Points of the program's run at which a simulated machine lets scheduled events happen (keys
// pressed, faults signalled). The real machine has no use for them.
enum class ProgramPoint : uint8_t {
  kHandlersInstalled,  // start-up has taken over the interrupt vectors, before its checks
  kPassEntered,        // start-up has cleared the pending break, before the pass's first step
  kReadLineStarted,    // a read_line has begun
  kReadLineEnded,      // a read_line has returned its line
};

// The machine below the BIOS services: processor, coprocessor, vector table, timer, speaker,
// interrupt controller and the BIOS data the frame reads. Abstract so that the frame detects a
// scenario's PC on the simulated machine and answers for the host on Linux.
class MachineHardware {
 public:
  virtual ~MachineHardware() = default;

  // The vector table at 0000:0000, exchanged directly by the frame.
  virtual InterruptVectors& vectors() = 0;
  // cli and sti around each vector exchange.
  virtual void disable_interrupts() = 0;
  virtual void enable_interrupts() = 0;

  // Pushing the stack pointer: true when the processor stores the already decremented value
  // (8086 class), false when it stores the value before the push (286 class).
  virtual bool push_stores_decremented_stack_pointer() = 0;
  // 11h: the equipment list; bit 1 says a coprocessor is installed.
  virtual uint16_t equipment_list() = 0;
  // The coprocessor probe: initialise, then store the status word into a word holding the given
  // value; gives the word after the wait. Without a coprocessor the word is unchanged.
  virtual void coprocessor_initialise() = 0;
  virtual uint16_t coprocessor_store_status_word(uint16_t word_before) = 0;
  virtual void coprocessor_load_control_word(uint16_t control_word) = 0;
  // FNSTENV: the instruction in which the coprocessor's pending exception arose.
  virtual CoprocessorInstruction coprocessor_exception_instruction() = 0;
  // FNCLEX: the exception bits and the summary bit of the status word cleared.
  virtual void coprocessor_clear_exceptions() = 0;

  // Port 61h: speaker gate and data bits cleared.
  virtual void speaker_off() = 0;
  // Ports 43h and 40h: channel 0 in the given mode with the given divisor (65,536 as 0).
  virtual void program_timer_channel0(uint8_t mode, uint32_t divisor) = 0;
  // Port 20h: end of interrupt.
  virtual void end_of_interrupt() = 0;

  // BIOS data area 0040:0000 and 0040:0002: the I/O address of serial port 0 or 1, 0 for none.
  virtual uint16_t serial_port_address(int index) = 0;
  // BIOS data area 0040:006C: the clock tick count.
  virtual uint32_t tick_count() = 0;
  // Returns once the tick count has moved on by one (about 55 ms), as a program that watches
  // 0040:006C would see it; the host sleeps meanwhile, the simulated clock moves by one tick.
  // The host returns early once an ending signal has been recorded, so that the caller's next
  // service call acts on it.
  virtual void wait_for_tick() = 0;

  // The program has reached a point; a simulated machine may deliver scheduled events here.
  virtual void reached(ProgramPoint point) = 0;
};

}  // namespace uncool::platform
