#include "frame/fault_handlers.h"

#include <optional>

#include "errors/run_time_error.h"

namespace uncool {

namespace {

// Status word bits.
constexpr uint16_t kInvalidOperation = 0x0001;
constexpr uint16_t kZeroDivide = 0x0004;
constexpr uint16_t kOverflow = 0x0008;
constexpr uint16_t kErrorSummary = 0x0080;
// The word the status word is stored into: with no coprocessor answering it stays as it is, and
// its clear summary bit then says that the interrupt was none of the coprocessor's.
constexpr uint16_t kNoStatusWord = 0x0000;

struct CoprocessorException {
  FaultKind kind;
  int16_t error_number;
};

std::optional<CoprocessorException> read_coprocessor_exception(RunTime& run_time) {
  if (!run_time.profile.coprocessor_present) return std::nullopt;
  platform::MachineHardware& hardware = run_time.machine.hardware;
  const uint16_t status = hardware.coprocessor_store_status_word(kNoStatusWord);
  if (!(status & kErrorSummary)) return std::nullopt;
  const platform::CoprocessorInstruction instruction = hardware.coprocessor_exception_instruction();
  hardware.coprocessor_clear_exceptions();
  if (status & kZeroDivide)
    return CoprocessorException{FaultKind::kZeroDivide, error::kDivisionByZero};
  if (status & kOverflow)
    return CoprocessorException{FaultKind::kCoprocessorOverflow, error::kOverflow};
  if (status & kInvalidOperation) {
    switch (instruction) {
      case platform::CoprocessorInstruction::kIntegerStore:
        return CoprocessorException{FaultKind::kInvalidStore, error::kOverflow};
      case platform::CoprocessorInstruction::kDivision:
        return CoprocessorException{FaultKind::kInvalidDivision, error::kDivisionByZero};
      case platform::CoprocessorInstruction::kOther:
        break;
    }
  }
  return CoprocessorException{FaultKind::kOtherCoprocessor, error::kArgumentOutOfRange};
}

}  // namespace

void ProcessorFaultHandler::on_interrupt(platform::InterruptRegisters&) {
  run_time_.last_fault = kind_;
  raise_run_time_error(error_number_);
}

void NonMaskableHandler::on_interrupt(platform::InterruptRegisters& registers) {
  const std::optional<CoprocessorException> exception = read_coprocessor_exception(run_time_);
  if (!exception) {
    if (platform::InterruptHandler* previous =
            run_time_.handlers.previous(platform::vector::kNonMaskable)) {
      previous->on_interrupt(registers);
    }
    return;
  }
  run_time_.last_fault = exception->kind;
  // The first one waiting is the one reported.
  if (run_time_.pending_coprocessor_error == 0) {
    run_time_.pending_coprocessor_error = exception->error_number;
  }
}

void raise_pending_coprocessor_error(RunTime& run_time) {
  const int16_t pending = run_time.pending_coprocessor_error;
  run_time.pending_coprocessor_error = 0;
  raise_run_time_error(pending);
}

}  // namespace uncool
