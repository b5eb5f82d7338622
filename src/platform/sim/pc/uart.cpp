#include "platform/sim/pc/uart.h"

#include <algorithm>
#include <string>

namespace uncool::sim {
namespace {

constexpr uint8_t kReceivedDataInterrupt = 0x01;
constexpr uint8_t kDtr = 0x01;
constexpr uint8_t kRts = 0x02;
constexpr uint8_t kOut2 = 0x08;
constexpr uint8_t kTwoStopBits = 0x04;
constexpr uint8_t kDataReady = 0x01;
constexpr uint8_t kOverrunError = 0x02;
constexpr uint8_t kParityError = 0x04;
constexpr uint8_t kFramingError = 0x08;

uint8_t parity_bits(platform::Parity parity) {
  switch (parity) {
    case platform::Parity::kNone:
      return 0x00;
    case platform::Parity::kOdd:
      return 0x08;
    case platform::Parity::kEven:
      return 0x18;
    case platform::Parity::kMark:
      return 0x28;
    case platform::Parity::kSpace:
      return 0x38;
  }
  return 0;
}

bool at(const std::optional<uint32_t>& index, size_t here) { return index && *index == here; }

}  // namespace

SimUart::SimUart(const SerialSetup& setup, uint8_t vector, platform::InterruptVectors& vectors,
                 std::function<bool()> interrupts_enabled, std::function<void()> wait_for_tick,
                 WaitLimit& waits)
    : setup_(setup),
      vector_(vector),
      vectors_(vectors),
      interrupts_enabled_(std::move(interrupts_enabled)),
      wait_for_tick_(std::move(wait_for_tick)),
      wait_limit_(waits) {
  // In the order of their ticks, so that a tick looks at its own arrivals alone, however many the
  // scenario schedules; arrivals of one tick keep the scenario's order.
  std::stable_sort(setup_.arrive.begin(), setup_.arrive.end(),
                   [](const SerialArrival& a, const SerialArrival& b) { return a.at.n < b.at.n; });
}

void SimUart::release() { end_of_open(); }

void SimUart::reset() {
  end_of_open();
  ++resets_;
  registers_.interrupt_enable = 0;
  registers_.modem_control = 0;
  unmasked_ = false;
}

bool SimUart::program(const platform::LineSettings& settings, platform::ModemControl lines) {
  ++programmings_;
  registers_.divisor = settings.divisor;
  registers_.line_control = static_cast<uint8_t>(((settings.data_bits - 5) & 0x03) |
                                                 (settings.stop_bits == 2 ? kTwoStopBits : 0) |
                                                 parity_bits(settings.parity));
  registers_.modem_control = static_cast<uint8_t>((lines.data_terminal_ready ? kDtr : 0) |
                                                  (lines.request_to_send ? kRts : 0) | kOut2);
  opened_modem_control_ = registers_.modem_control;
  registers_.interrupt_enable = kReceivedDataInterrupt;
  unmasked_ = true;
  polling_ = true;
  open_ticks_ = 0;
  give_initial_bytes();
  deliver_held();
  return true;
}

platform::ModemStatus SimUart::modem_status() { return {setup_.cts, setup_.dsr, setup_.dcd}; }

void SimUart::transmit(uint8_t byte) {
  end_of_open();
  transmitted_.push_back(static_cast<char>(byte));
}

std::optional<platform::ReceivedByte> SimUart::receive() {
  if (received_.empty()) return std::nullopt;
  platform::ReceivedByte received;
  received.byte = received_.front();
  received_.pop_front();
  const size_t index = next_index_++;
  received.errors.overrun = at(setup_.overrun_at, index);
  received.errors.framing = at(setup_.line_error_at, index);
  received.errors.parity = at(setup_.parity_error_at, index);
  registers_.line_status = static_cast<uint8_t>(
      0x60 | (received_.empty() ? 0 : kDataReady) | (received.errors.overrun ? kOverrunError : 0) |
      (received.errors.parity ? kParityError : 0) | (received.errors.framing ? kFramingError : 0));
  return received;
}

bool SimUart::interrupt_open() const {
  return (registers_.interrupt_enable & kReceivedDataInterrupt) && unmasked_ &&
         (registers_.modem_control & kOut2) && (!interrupts_enabled_ || interrupts_enabled_());
}

void SimUart::arrive(const Bytes& bytes) {
  for (char c : bytes) waiting_.push_back(static_cast<uint8_t>(c));
  bytes_arrived_ += bytes.size();
  deliver_held();
}

size_t SimUart::bytes_never_arrived() const {
  size_t scheduled = setup_.receive.size();
  for (const SerialArrival& arrival : setup_.arrive) scheduled += arrival.bytes.size();
  return scheduled - bytes_arrived_;
}

void SimUart::deliver_held() {
  while (!waiting_.empty() && interrupt_open()) {
    received_.push_back(waiting_.front());
    waiting_.pop_front();
    registers_.line_status |= kDataReady;
    platform::InterruptRegisters registers;
    vectors_.raise(vector_, registers);
  }
}

void SimUart::give_initial_bytes() {
  if (initial_bytes_given_) return;
  initial_bytes_given_ = true;
  arrive(setup_.receive);
}

bool SimUart::poll_received(uint8_t& byte) {
  give_initial_bytes();
  std::deque<uint8_t>& from = received_.empty() ? waiting_ : received_;
  if (from.empty()) return false;
  byte = from.front();
  from.pop_front();
  ++next_index_;
  return true;
}

void SimUart::on_wait(int n) {
  last_tick_ = n;
  if (polling_) ++open_ticks_;
  while (next_arrival_ < setup_.arrive.size() && setup_.arrive[next_arrival_].at.n <= n) {
    const SerialArrival& arrival = setup_.arrive[next_arrival_++];
    if (arrival.at.n == n) arrive(arrival.bytes);
  }
}

void SimUart::wait_for_receive() {
  end_of_open();
  const size_t before = next_index_ + received_.size();
  if (wait_for_tick_) wait_for_tick_();
  const bool arrived = next_index_ + received_.size() != before;
  // Bytes held back while the interrupt is off, or still scheduled, can yet end the wait.
  wait_limit_.poll(arrived || !waiting_.empty() || last_arrival_tick() > last_tick_,
                   vector_ == platform::vector::kSerialPort1
                       ? "a byte on COM1, and the scenario has no more"
                       : "a byte on COM2, and the scenario has no more");
}

}  // namespace uncool::sim
