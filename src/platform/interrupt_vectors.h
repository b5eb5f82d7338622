#pragma once

#include <array>
#include <cstdint>

namespace uncool::platform {

// The registers an interrupt handler is entered with and leaves its answer in; only those the
// system's handlers read or write are modelled.
struct InterruptRegisters {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t di = 0;
};

// Something that can stand in an interrupt vector: the machine's own handlers (the BIOS's keyboard
// handler, the DOS critical-error handler, ...) and the frame's.
class InterruptHandler {
 public:
  virtual ~InterruptHandler() = default;
  // Runs at interrupt time; handing an event on is calling the handler it replaced.
  virtual void on_interrupt(InterruptRegisters& registers) = 0;
};

// Interrupt numbers that the system takes over or reads.
namespace vector {
inline constexpr uint8_t kDivideError = 0x00;
inline constexpr uint8_t kNonMaskable = 0x02;
inline constexpr uint8_t kOverflow = 0x04;
inline constexpr uint8_t kTimerTick = 0x08;
inline constexpr uint8_t kKeyboard = 0x09;
inline constexpr uint8_t kSerialPort2 = 0x0B;  // IRQ 3
inline constexpr uint8_t kSerialPort1 = 0x0C;  // IRQ 4
inline constexpr uint8_t kCriticalError = 0x24;
}  // namespace vector

// The interrupt vector table at 0000:0000. Both machines hold one; a null entry is a vector that
// nothing answers.
class InterruptVectors {
 public:
  InterruptHandler* get(uint8_t number) const { return table_[number]; }
  void set(uint8_t number, InterruptHandler* handler) { table_[number] = handler; }

  // Delivers an interrupt to whatever handler stands in the vector now.
  void raise(uint8_t number, InterruptRegisters& registers) const {
    if (InterruptHandler* handler = table_[number]) handler->on_interrupt(registers);
  }

 private:
  std::array<InterruptHandler*, 256> table_{};
};

}  // namespace uncool::platform
