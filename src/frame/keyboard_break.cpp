#include "frame/keyboard_break.h"

#include "frame/program_end.h"

namespace uncool {

namespace {

constexpr uint8_t kReleaseBit = 0x80;  // a key release, or a prefix byte such as 0xE0
constexpr uint8_t kBreakPrefix = 0xF0;
constexpr uint8_t kScrollLockBreakKey = 0x46;
constexpr uint8_t kBreakRecorded = 0xFF;

}  // namespace

void check_break(RunTime& run_time) {
  if (!run_time.break_pending) return;
  run_time.break_pending = 0;
  discard_pending_keys(run_time);
  end_program(run_time, 0);
}

void discard_pending_keys(RunTime& run_time) {
  platform::BiosKeyboard& keyboard = run_time.machine.keyboard;
  while (keyboard.key_waiting()) keyboard.read_key();
}

void KeyboardWatcher::on_interrupt(platform::InterruptRegisters& registers) {
  platform::BiosKeyboard& keyboard = run_time_.machine.keyboard;
  uint8_t flags = keyboard.shift_flags();
  uint8_t scan_code = keyboard.read_data_port();
  uint8_t previous_byte = last_byte_;
  last_byte_ = scan_code;

  bool shift = flags & (platform::shift_flag::kLeftShift | platform::shift_flag::kRightShift);
  bool ctrl = flags & platform::shift_flag::kCtrl;
  bool alt = flags & platform::shift_flag::kAlt;
  bool plain_ctrl_break = !(scan_code & kReleaseBit) && previous_byte != kBreakPrefix &&
                          scan_code == kScrollLockBreakKey && ctrl && !shift && !alt;
  if (plain_ctrl_break) {
    run_time_.break_pending = kBreakRecorded;
    keyboard.acknowledge_key();
    run_time_.machine.hardware.end_of_interrupt();
    return;
  }
  if (platform::InterruptHandler* previous = run_time_.handlers.previous(platform::vector::kKeyboard)) {
    previous->on_interrupt(registers);
  }
}

}  // namespace uncool
