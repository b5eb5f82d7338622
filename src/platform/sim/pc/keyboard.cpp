#include "platform/sim/pc/keyboard.h"

#include <algorithm>

#include "platform/sim/dos_vectors.h"

namespace uncool::sim {
namespace {

constexpr uint8_t kReleaseBit = 0x80;

bool plain_break(const KeyPress& key) {
  return key.scan == SimKeyboard::kBreakScanCode && key.ctrl && !key.shift && !key.alt;
}

}  // namespace

SimKeyboard::SimKeyboard(const std::vector<KeyPress>& wait_keys,
                         platform::InterruptVectors& vectors, WaitLimit& waits)
    : vectors_(vectors), wait_limit_(waits) {
  for (const auto& key : wait_keys) {
    if (key.at.kind == EventPoint::Kind::kWait) wait_keys_.push_back(key);
  }
  // In the order of their waits, so that a wait looks at its own keys alone, however many the
  // scenario schedules; keys of one wait keep the scenario's order.
  std::stable_sort(wait_keys_.begin(), wait_keys_.end(),
                   [](const KeyPress& a, const KeyPress& b) { return a.at.n < b.at.n; });
}

void SimKeyboard::press(const KeyPress& key) {
  if (interrupts_enabled_ && !interrupts_enabled_()) {
    held_.push_back(key);
    return;
  }
  serve(key);
}

void SimKeyboard::deliver_held() {
  while (!held_.empty()) {
    const KeyPress key = held_.front();
    held_.pop_front();
    serve(key);
  }
}

void SimKeyboard::serve(const KeyPress& key) {
  data_port_ = key.scan;
  current_ascii_ = key.ascii;
  shift_flags_ = static_cast<uint8_t>((key.shift ? platform::shift_flag::kLeftShift : 0) |
                                      (key.ctrl ? platform::shift_flag::kCtrl : 0) |
                                      (key.alt ? platform::shift_flag::kAlt : 0) |
                                      (key.caps_lock ? platform::shift_flag::kCapsLock : 0) |
                                      (key.num_lock ? platform::shift_flag::kNumLock : 0));
  const int served_before = bios_served_;
  platform::InterruptRegisters registers;
  vectors_.raise(platform::vector::kKeyboard, registers);
  if (plain_break(key) && bios_served_ == served_before) {
    ++breaks_consumed_;
  }
}

void SimKeyboard::BiosHandler::on_interrupt(platform::InterruptRegisters&) {
  keyboard_.bios_take_key();
}

void SimKeyboard::bios_take_key() {
  ++bios_served_;
  const uint8_t scan = data_port_;
  if (scan & kReleaseBit) return;  // releases and prefix bytes change no buffer
  if (scan == kBreakScanCode && (shift_flags_ & platform::shift_flag::kCtrl)) {
    // The BIOS empties its buffer, notes the break, calls 1Bh and leaves a 0000h keystroke.
    buffer_.clear();
    bios_break_ = true;
    platform::InterruptRegisters registers;
    vectors_.raise(dos_vector::kBiosBreak, registers);
    buffer_.push_back({0, 0});
    return;
  }
  if (buffer_.size() >= kBufferKeys) {
    ++overflows_;  // the BIOS beeps and drops the key
    return;
  }
  buffer_.push_back({scan, current_ascii_});
}

bool SimKeyboard::more_keys_scheduled() const {
  return !wait_keys_.empty() && wait_keys_.back().at.n > waits_;
}

void SimKeyboard::wait() {
  ++waits_;
  while (next_wait_key_ < wait_keys_.size() && wait_keys_[next_wait_key_].at.n <= waits_) {
    const KeyPress& key = wait_keys_[next_wait_key_++];
    if (key.at.n == waits_) press(key);
  }
  // A wait with a key still to come for a later wait is not for ever.
  wait_limit_.poll(!buffer_.empty() || more_keys_scheduled(),
                   "a key, and the scenario has no more");
}

bool SimKeyboard::take_break_keystroke() {
  constexpr uint8_t kCtrlC = 0x03;
  if (buffer_.empty()) return false;
  const platform::Keystroke first = buffer_.front();
  if (first.character != kCtrlC && !is_ctrl_break_keystroke(first)) return false;
  buffer_.pop_front();
  return true;
}

bool SimKeyboard::key_waiting() {
  if (buffer_.empty()) wait();
  return !buffer_.empty();
}

platform::Keystroke SimKeyboard::read_key() {
  while (buffer_.empty()) wait();
  const platform::Keystroke key = buffer_.front();
  buffer_.pop_front();
  return key;
}

}  // namespace uncool::sim
