#include "platform/host/serial/line_error_marks.h"

namespace uncool::host {

namespace {

constexpr uint8_t kMark = 0xFF;

}  // namespace

void LineErrorMarks::feed(uint8_t byte, std::deque<platform::ReceivedByte>& received) {
  if (unmarked_ > 0) {
    --unmarked_;
    received.push_back({byte, {}});
    return;
  }
  switch (state_) {
    case State::kData:
      if (byte == kMark) {
        state_ = State::kAfterMark;
      } else {
        received.push_back({byte, {}});
      }
      return;
    case State::kAfterMark:
      if (byte == 0) {
        state_ = State::kAfterMarkZero;
        return;
      }
      state_ = State::kData;
      received.push_back({kMark, {}});
      // A doubled 0xFF is the byte itself; anything else is not a mark and counts as data.
      if (byte != kMark) feed(byte, received);
      return;
    case State::kAfterMarkZero: {
      state_ = State::kData;
      platform::ReceivedByte marked{byte, {}};
      if (byte == 0) {
        marked.errors.break_received = true;
      } else {
        marked.errors.framing = true;
      }
      received.push_back(marked);
      return;
    }
  }
}

}  // namespace uncool::host
