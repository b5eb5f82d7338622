#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/interrupt_vectors.h"
#include "platform/sim/pc/machine_halt.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

// The 0000h keystroke that the BIOS leaves in its buffer for a Ctrl+Break: DOS takes it as a
// break, as it does Ctrl-C.
inline bool is_ctrl_break_keystroke(const platform::Keystroke& key) {
  return key.character == 0 && key.scan_code == 0;
}

// The keyboard of the simulated PC: the data port and shift flags of the key event being served,
// IRQ 1 (vector 09h), and the BIOS's own keyboard handler with its 16-word buffer that the BIOS
// keyboard service reads.
class SimKeyboard final : public platform::BiosKeyboard {
 public:
  // A 16-word ring that always keeps one word free.
  static constexpr size_t kBufferKeys = 15;
  static constexpr uint8_t kBreakScanCode = 0x46;

  // wait_keys: the scenario's keys at "wait:N", pressed at the reader's N-th wait; waits: the
  // machine's limit, which every wait counts toward.
  SimKeyboard(const std::vector<KeyPress>& wait_keys, platform::InterruptVectors& vectors,
              WaitLimit& waits);

  // Whether the processor takes interrupts now; a key pressed while it does not is served when
  // it does again (deliver_held).
  void set_interrupt_gate(std::function<bool()> enabled) {
    interrupts_enabled_ = std::move(enabled);
  }
  void press(const KeyPress& key);
  void deliver_held();

  // DOS's look at the console for a break: when the keystroke first in the BIOS buffer is a
  // Ctrl-C (character 03h) or the 0000h that the BIOS leaves for a Ctrl+Break, takes it out and
  // gives true. The program's own reads never see this.
  bool take_break_keystroke();

  bool key_waiting() override;
  platform::Keystroke read_key() override;
  uint8_t shift_flags() override { return shift_flags_; }
  uint8_t read_data_port() override { return data_port_; }
  void acknowledge_key() override { ++acknowledgements_; }

  platform::InterruptHandler* bios_handler() { return &bios_handler_; }

  // The BIOS break flag (bit 7 of 0040:0071): a Ctrl+Break reached the BIOS's handler.
  bool bios_break() const { return bios_break_; }
  // Plain Ctrl+Break events that never reached the BIOS's handler: the program consumed them.
  int breaks_consumed() const { return breaks_consumed_; }
  size_t keys_waiting() const { return buffer_.size(); }
  int acknowledgements() const { return acknowledgements_; }
  int waits() const { return waits_; }
  int buffer_overflows() const { return overflows_; }

 private:
  class BiosHandler final : public platform::InterruptHandler {
   public:
    explicit BiosHandler(SimKeyboard& keyboard) : keyboard_(keyboard) {}
    void on_interrupt(platform::InterruptRegisters& registers) override;

   private:
    SimKeyboard& keyboard_;
  };

  void serve(const KeyPress& key);
  void bios_take_key();
  // One wait of the keyboard reader: the keys scheduled for it are pressed.
  void wait();
  bool more_keys_scheduled() const;

  std::vector<KeyPress> wait_keys_;  // by wait
  size_t next_wait_key_ = 0;         // the first not yet pressed
  platform::InterruptVectors& vectors_;
  std::function<bool()> interrupts_enabled_;
  BiosHandler bios_handler_{*this};
  std::deque<KeyPress> held_;
  std::deque<platform::Keystroke> buffer_;
  uint8_t data_port_ = 0;
  uint8_t shift_flags_ = 0;
  uint8_t current_ascii_ = 0;
  int bios_served_ = 0;
  bool bios_break_ = false;
  int breaks_consumed_ = 0;
  int acknowledgements_ = 0;
  WaitLimit& wait_limit_;
  int waits_ = 0;
  int overflows_ = 0;
};

}  // namespace uncool::sim
