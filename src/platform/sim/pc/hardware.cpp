#include "platform/sim/pc/hardware.h"

#include <algorithm>
#include <cstdio>

#include "platform/sim/dos_vectors.h"
#include "platform/sim/pc/keyboard.h"
#include "platform/sim/pc/uart.h"

namespace uncool::sim {
namespace {

namespace vector = platform::vector;

constexpr uint8_t kCriticalAnswerFail = 3;
constexpr uint16_t kInitialControlWord = 0x037F;  // what initialising the coprocessor sets
// FNCLEX clears the busy bit, the summary bit, the stack-fault bit and the six exception bits.
constexpr uint16_t kExceptionsKept = 0x7F00;

constexpr uint16_t kEquipmentDiskette = 0x0001;
constexpr uint16_t kEquipmentCoprocessor = 0x0002;

std::string vector_text(size_t number) {
  // Room for the widest number the type can hold: two digits a byte, the 'h' and the end.
  char text[sizeof number * 2 + 2];
  std::snprintf(text, sizeof text, "%02zXh", number);
  return text;
}

}  // namespace

SimHardware::SimHardware(const Scenario& scenario, platform::InterruptVectors& vectors,
                         SimKeyboard& keyboard, WaitLimit& waits)
    : scenario_(scenario),
      keyboard_(keyboard),
      vectors_(vectors),
      timer_{scenario.timer.mode, scenario.timer.divisor},
      speaker_on_(scenario.speaker_on),
      wait_limit_(waits) {
  auto noted = [this](uint8_t number) {
    return [this, number](platform::InterruptRegisters&) { note_own_call(number); };
  };
  own(vector::kDivideError, noted(vector::kDivideError));
  own(vector::kNonMaskable, noted(vector::kNonMaskable));
  own(vector::kOverflow, noted(vector::kOverflow));
  own(vector::kTimerTick, [this](platform::InterruptRegisters&) { ++bios_ticks_; });
  vectors_.set(vector::kKeyboard, keyboard_.bios_handler());
  own(vector::kSerialPort2, noted(vector::kSerialPort2));
  own(vector::kSerialPort1, noted(vector::kSerialPort1));
  own(dos_vector::kBiosBreak, {});
  // DOS's default Ctrl-C handler ends the program.
  own(dos_vector::kDosBreak, [this](platform::InterruptRegisters&) {
    if (end_on_break_) end_on_break_();
  });
  own(dos_vector::kTerminate, noted(dos_vector::kTerminate));
  // DOS's own critical-error handler would ask the user to abort, retry, ignore or fail; the
  // model counts the question and answers fail.
  critical_error_handler_ = &own(vector::kCriticalError, [this](platform::InterruptRegisters& r) {
    note_own_call(vector::kCriticalError);
    r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | kCriticalAnswerFail);
  });
  for (int i = 0; i < 256; ++i)
    initial_[static_cast<size_t>(i)] = vectors_.get(static_cast<uint8_t>(i));
  snapshot_ = initial_;
  keyboard_.set_interrupt_gate([this] { return interrupts_enabled_; });
}

OwnHandler& SimHardware::own(uint8_t number, OwnHandler::Action action) {
  own_handlers_.push_back(std::make_unique<OwnHandler>(number, std::move(action)));
  vectors_.set(number, own_handlers_.back().get());
  return *own_handlers_.back();
}

void SimHardware::note_own_call(uint8_t number) {
  own_handler_calls_.push_back(vector_text(number));
}

void SimHardware::attach_serial_ports(SimUart* com1, SimUart* com2) { uarts_ = {com1, com2}; }

void SimHardware::check_vector_changes() {
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    if (vectors_.get(static_cast<uint8_t>(i)) != snapshot_[i]) ++unguarded_changes_;
  }
}

void SimHardware::disable_interrupts() {
  if (interrupts_enabled_) check_vector_changes();
  interrupts_enabled_ = false;
}

void SimHardware::enable_interrupts() {
  for (size_t i = 0; i < snapshot_.size(); ++i)
    snapshot_[i] = vectors_.get(static_cast<uint8_t>(i));
  interrupts_enabled_ = true;
  keyboard_.deliver_held();
  for (SimUart* uart : uarts_) {
    if (uart) uart->deliver_held();
  }
}

void SimHardware::vector_set_through_dos(uint8_t number) {
  snapshot_[number] = vectors_.get(number);
}

int SimHardware::unguarded_vector_changes() const {
  int changes = unguarded_changes_;
  if (interrupts_enabled_) {
    for (size_t i = 0; i < snapshot_.size(); ++i) {
      if (vectors_.get(static_cast<uint8_t>(i)) != snapshot_[i]) ++changes;
    }
  }
  return changes;
}

std::vector<std::string> SimHardware::changed_vectors() const {
  std::vector<std::string> changed;
  for (size_t i = 0; i < initial_.size(); ++i) {
    if (vectors_.get(static_cast<uint8_t>(i)) != initial_[i]) changed.push_back(vector_text(i));
  }
  return changed;
}

bool SimHardware::push_stores_decremented_stack_pointer() { return scenario_.cpu == Cpu::k8086; }

uint16_t SimHardware::equipment_list() {
  uint16_t list = kEquipmentDiskette;
  if (scenario_.fpu) list |= kEquipmentCoprocessor;
  // Bits 4 and 5: the video mode the machine starts in (1: 40 columns, 2: 80, 3: monochrome).
  const uint8_t mode = scenario_.display.mode;
  const uint16_t video = mode == 7 ? 3 : (mode <= 1 ? 1 : 2);
  list = static_cast<uint16_t>(list | (video << 4));
  const uint16_t ports =
      static_cast<uint16_t>(int{scenario_.com1.has_value()} + int{scenario_.com2.has_value()});
  return static_cast<uint16_t>(list | (ports << 9));
}

void SimHardware::coprocessor_initialise() {
  if (!scenario_.fpu) return;
  coprocessor_initialised_ = true;
  status_word_ = 0;
  control_word_ = kInitialControlWord;
}

uint16_t SimHardware::coprocessor_store_status_word(uint16_t word_before) {
  return scenario_.fpu ? status_word_ : word_before;
}

void SimHardware::coprocessor_load_control_word(uint16_t control_word) {
  if (scenario_.fpu) control_word_ = control_word;
}

platform::CoprocessorInstruction SimHardware::coprocessor_exception_instruction() {
  switch (last_nmi_.value_or(NmiKind::kNotFpu)) {
    case NmiKind::kInvalidStore:
      return platform::CoprocessorInstruction::kIntegerStore;
    case NmiKind::kInvalidDivide:
    case NmiKind::kZeroDivide:
      return platform::CoprocessorInstruction::kDivision;
    default:
      return platform::CoprocessorInstruction::kOther;
  }
}

void SimHardware::coprocessor_clear_exceptions() {
  if (scenario_.fpu) status_word_ &= kExceptionsKept;
}

void SimHardware::speaker_off() {
  ++speaker_off_calls_;
  speaker_on_ = false;
}

void SimHardware::program_timer_channel0(uint8_t mode, uint32_t divisor) {
  timer_ = {mode, divisor};
  timer_programmings_.push_back(timer_);
}

uint16_t SimHardware::serial_port_address(int index) {
  if (index == 0 && scenario_.com1) return platform::kCom1Address;
  if (index == 1 && scenario_.com2) return platform::kCom2Address;
  return 0;
}

void SimHardware::tick() {
  ++waits_;
  platform::InterruptRegisters registers;
  vectors_.raise(vector::kTimerTick, registers);
  for (SimUart* uart : uarts_) {
    if (uart) uart->on_wait(static_cast<int>(waits_));
  }
}

uint32_t SimHardware::tick_count() {
  const uint32_t count = bios_ticks_;
  wait_for_tick();
  return count;
}

void SimHardware::wait_for_tick() {
  tick();
  // Time passing changes nothing the program waits for by itself: a wait on the clock is for
  // ever unless serial bytes are still to come at this wait or a later one.
  const bool bytes_to_come = std::any_of(uarts_.begin(), uarts_.end(), [this](const SimUart* uart) {
    return uart && static_cast<int64_t>(waits_) <= uart->last_arrival_tick();
  });
  wait_limit_.poll(bytes_to_come, "the clock, and the scenario brings nothing more");
}

int SimHardware::critical_error_prompts() const { return critical_error_handler_->calls(); }

void SimHardware::press_keys_at(EventPoint point) {
  for (const auto& key : scenario_.keys) {
    if (key.at == point) keyboard_.press(key);
  }
}

void SimHardware::raise_processor_fault(uint8_t number) {
  platform::InterruptRegisters registers;
  vectors_.raise(number, registers);
}

void SimHardware::raise_nmi(NmiKind kind) {
  last_nmi_ = kind;
  if (scenario_.fpu) {
    switch (kind) {
      case NmiKind::kZeroDivide:
        status_word_ |= kZeroDivide | kErrorSummary;
        break;
      case NmiKind::kOverflow:
        status_word_ |= kOverflowBit | kErrorSummary;
        break;
      case NmiKind::kInvalidStore:
      case NmiKind::kInvalidDivide:
        status_word_ |= kInvalidOperation | kErrorSummary;
        break;
      case NmiKind::kOtherFpu:
        status_word_ |= kUnderflow | kErrorSummary;
        break;
      case NmiKind::kNotFpu:
        break;
    }
  }
  platform::InterruptRegisters registers;
  vectors_.raise(vector::kNonMaskable, registers);
}

void SimHardware::reached(platform::ProgramPoint point) {
  switch (point) {
    case platform::ProgramPoint::kHandlersInstalled:
      press_keys_at({EventPoint::Kind::kStartup, 0});
      break;
    case platform::ProgramPoint::kPassEntered:
      press_keys_at({EventPoint::Kind::kPass, 0});
      break;
    case platform::ProgramPoint::kReadLineStarted: {
      const EventPoint at{EventPoint::Kind::kRead, ++read_lines_started_};
      for (const auto& event : scenario_.nmi) {
        if (event.at == at) raise_nmi(event.kind);
      }
      if (scenario_.divide_error == at) raise_processor_fault(vector::kDivideError);
      if (scenario_.overflow_trap == at) raise_processor_fault(vector::kOverflow);
      break;
    }
    case platform::ProgramPoint::kReadLineEnded:
      press_keys_at({EventPoint::Kind::kRead, ++read_lines_ended_});
      break;
  }
}

}  // namespace uncool::sim
