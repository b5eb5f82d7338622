#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/serial_port_hardware.h"

namespace uncool::host {

// Reads a terminal's input in which the kernel marks receive errors: 0xFF 0xFF is the byte 0xFF,
// 0xFF 0x00 0x00 a break, 0xFF 0x00 X the byte X received with a framing or parity error (the
// mark does not say which; parity is marked only when it is checked). A mark may be split over
// reads: bytes are fed one at a time and the state carries over.
class LineErrorMarks {
 public:
  // Adds to `received` what this byte completes: nothing, one byte, or, after a lone 0xFF that
  // no mark follows, two.
  void feed(uint8_t byte, std::deque<platform::ReceivedByte>& received);
  void reset() {
    state_ = State::kData;
    unmarked_ = 0;
  }
  // The next `count` bytes came before the marks started: each is one received byte as it is.
  void pass_unmarked(size_t count) { unmarked_ = count; }
  // A 0xFF waits for the byte after it, which may then complete two received bytes.
  bool holds_mark() const { return state_ != State::kData; }

 private:
  enum class State : uint8_t { kData, kAfterMark, kAfterMarkZero };
  State state_ = State::kData;
  size_t unmarked_ = 0;
};

}  // namespace uncool::host
