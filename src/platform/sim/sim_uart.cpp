#include "platform/sim/sim_uart.h"

namespace uncool::sim {
namespace {

constexpr uint8_t kReceivedDataInterrupt = 0x01;
constexpr uint8_t kDtr = 0x01;
constexpr uint8_t kRts = 0x02;
constexpr uint8_t kOut2 = 0x08;
constexpr uint8_t kTwoStopBits = 0x04;
constexpr uint8_t kDataReady = 0x01;
constexpr uint8_t kOverrunError = 0x02;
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

}  // namespace

SimUart::SimUart(const SerialSetup& setup, uint8_t vector, platform::InterruptVectors& vectors,
                 std::function<bool()> interrupts_enabled)
    : setup_(setup),
      vector_(vector),
      vectors_(vectors),
      interrupts_enabled_(std::move(interrupts_enabled)) {}

void SimUart::reset() {
  ++resets_;
  registers_.interrupt_enable = 0;
  registers_.modem_control = 0;
  unmasked_ = false;
}

void SimUart::program(const platform::LineSettings& settings, bool data_terminal_ready,
                      bool request_to_send) {
  ++programmings_;
  registers_.divisor = settings.divisor;
  registers_.line_control = static_cast<uint8_t>(((settings.data_bits - 5) & 0x03) |
                                                 (settings.stop_bits == 2 ? kTwoStopBits : 0) |
                                                 parity_bits(settings.parity));
  registers_.modem_control =
      static_cast<uint8_t>((data_terminal_ready ? kDtr : 0) | (request_to_send ? kRts : 0) | kOut2);
  registers_.interrupt_enable = kReceivedDataInterrupt;
  unmasked_ = true;
  if (!initial_bytes_given_) {
    initial_bytes_given_ = true;
    arrive(setup_.receive);
  }
  deliver_held();
}

platform::ModemStatus SimUart::modem_status() { return {setup_.cts, setup_.dsr, setup_.dcd}; }

void SimUart::transmit(uint8_t byte) { transmitted_.push_back(static_cast<char>(byte)); }

bool SimUart::receive(uint8_t& byte, bool& line_error) {
  if (received_.empty()) return false;
  byte = received_.front();
  received_.pop_front();
  const size_t index = next_index_++;
  const bool overrun = setup_.overrun_at && *setup_.overrun_at == index;
  const bool framing = setup_.line_error_at && *setup_.line_error_at == index;
  line_error = overrun || framing;
  registers_.line_status =
      static_cast<uint8_t>(0x60 | (received_.empty() ? 0 : kDataReady) |
                           (overrun ? kOverrunError : 0) | (framing ? kFramingError : 0));
  return true;
}

bool SimUart::interrupt_open() const {
  return (registers_.interrupt_enable & kReceivedDataInterrupt) && unmasked_ &&
         (registers_.modem_control & kOut2) && (!interrupts_enabled_ || interrupts_enabled_());
}

void SimUart::arrive(const Bytes& bytes) {
  for (char c : bytes) waiting_.push_back(static_cast<uint8_t>(c));
  deliver_held();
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

void SimUart::on_wait(int n) {
  for (const auto& arrival : setup_.arrive) {
    if (arrival.at.n == n) arrive(arrival.bytes);
  }
}

}  // namespace uncool::sim
