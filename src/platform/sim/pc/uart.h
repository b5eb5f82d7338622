#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/interrupt_vectors.h"
#include "platform/serial_port_hardware.h"
#include "platform/sim/pc/machine_halt.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

// An 8250-type serial port of the simulated PC: its registers, the modem-status lines from the
// scenario, and the bytes that reach it (those already received when the port is first
// programmed, then the scheduled arrivals), each announced through the port's interrupt vector
// while the port's received-data interrupt is on.
class SimUart final : public platform::SerialPortHardware {
 public:
  struct Registers {
    uint8_t interrupt_enable = 0;  // IER; bit 0 received data
    uint8_t line_control = 0;      // LCR: word length, stop bits, parity
    uint8_t modem_control = 0;     // MCR: bit 0 DTR, bit 1 RTS, bit 3 OUT2 (interrupt gate)
    uint8_t line_status = 0x60;    // LSR: transmitter empty
    uint16_t divisor = 0;
  };

  // interrupts_enabled: the processor's interrupt flag. wait_for_tick: lets the machine's clock
  // move by one tick, which is when scheduled bytes arrive. waits: the machine's limit, which
  // every wait for a byte counts toward.
  SimUart(const SerialSetup& setup, uint8_t vector, platform::InterruptVectors& vectors,
          std::function<bool()> interrupts_enabled, std::function<void()> wait_for_tick,
          WaitLimit& waits);

  platform::ClaimOutcome claim() override { return platform::ClaimOutcome::kClaimed; }
  void release() override;
  void reset() override;
  bool program(const platform::LineSettings& settings, platform::ModemControl lines) override;
  platform::ModemStatus modem_status() override;
  void transmit(uint8_t byte) override;
  std::optional<platform::ReceivedByte> receive() override;
  // The port interrupts on its own: nothing waits to be let in.
  void deliver_received(size_t) override { end_of_open(); }
  void wait_for_receive() override;

  // The BIOS serial service's receive, for DOS's AUX and COMn: the oldest byte that reached the
  // port, announced through the interrupt or not; false when none is there.
  bool poll_received(uint8_t& byte);

  // The machine's n-th clock tick: bytes scheduled for it arrive.
  void on_wait(int n);
  // The latest clock tick at which the scenario brings bytes; 0 for none.
  int last_arrival_tick() const { return setup_.arrive.empty() ? 0 : setup_.arrive.back().at.n; }
  void deliver_held();

  const Registers& registers() const { return registers_; }
  bool interrupt_line_unmasked() const { return unmasked_; }
  int resets() const { return resets_; }
  int programmings() const { return programmings_; }
  const Bytes& transmitted() const { return transmitted_; }
  size_t bytes_received() const { return next_index_; }
  // Bytes the scenario brings (received before the first programming, then arriving) that never
  // reached the port: the run ended before their clock tick, or before the port was used.
  size_t bytes_never_arrived() const;
  // The modem-control register as the latest programming left it.
  uint8_t opened_modem_control() const { return opened_modem_control_; }
  // Clock ticks between the latest programming and the driver's next use of the port other than
  // reading its modem-status lines: the ticks the open waited for those lines.
  int open_ticks() const { return open_ticks_; }

 private:
  void arrive(const Bytes& bytes);
  // The bytes already received before the port is first used arrive, once.
  void give_initial_bytes();
  bool interrupt_open() const;
  void end_of_open() { polling_ = false; }

  SerialSetup setup_;
  uint8_t vector_;
  platform::InterruptVectors& vectors_;
  std::function<bool()> interrupts_enabled_;
  std::function<void()> wait_for_tick_;
  WaitLimit& wait_limit_;
  Registers registers_;
  bool unmasked_ = false;
  bool initial_bytes_given_ = false;
  std::deque<uint8_t> waiting_;   // arrived, not yet announced
  std::deque<uint8_t> received_;  // announced, not yet taken
  size_t next_index_ = 0;         // index of the next byte taken, over all bytes received
  size_t bytes_arrived_ = 0;      // of the scenario's bytes, those that reached the port
  Bytes transmitted_;
  int resets_ = 0;
  int programmings_ = 0;
  uint8_t opened_modem_control_ = 0;
  bool polling_ = false;
  int open_ticks_ = 0;
  int last_tick_ = 0;
  size_t next_arrival_ = 0;  // of setup_.arrive, sorted by tick: the first not yet come
};

}  // namespace uncool::sim
