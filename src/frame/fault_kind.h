#pragma once

#include <cstdint>

namespace uncool {

// The processor and coprocessor faults that the frame's handlers turn into run-time errors.
enum class FaultKind : uint8_t {
  kDivideError,   // the processor's division fault (vector 00h)
  kOverflowTrap,  // the processor's overflow trap (vector 04h)
  kZeroDivide,    // coprocessor exceptions, signalled through the non-maskable interrupt
  kCoprocessorOverflow,
  kInvalidStore,     // an invalid operation in a store of an out-of-range value into an integer
  kInvalidDivision,  // an invalid operation in a division
  kOtherCoprocessor,
};

}  // namespace uncool
