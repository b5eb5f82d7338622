#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uncool::sim {

// The program waits for something the scenario never brings (a key, a byte, a retrace): on a
// real PC the machine would hang. The simulated PC stops the run instead. This is no answer of
// a platform service: the program never sees it, nothing in the frame catches it, and no orderly
// end runs for it; only the code that built the machine catches it (uncool-pc ends with status
// 3 after the transcript of the machine as it stands).
class MachineHalted {
 public:
  explicit MachineHalted(std::string waiting) : waiting_(std::move(waiting)) {}
  // What the program waits for, e.g. "a key, and the scenario has no more".
  const std::string& waiting() const { return waiting_; }

 private:
  std::string waiting_;
};

// Stops the run: throws MachineHalted with what the program waits for.
[[noreturn]] void halt_waiting_machine(std::string_view what);

inline constexpr int kHaltedStatus = 3;

// The machine's "waits for ever" limit: every poll the program makes of the machine (a status
// register, a key test, the clock, a port's lines) reports whether it saw a change; a poll that
// saw none counts, one that did starts the count again. Past kPollsBeforeHalt polls in a row
// without a change the machine counts as hung. The bounded waits of the program (the Hercules
// probe's 32,768 reads, the serial modem-line wait) stay far below the limit.
class WaitLimit {
 public:
  static constexpr uint32_t kPollsBeforeHalt = 1'000'000;

  // One poll of the machine; what: what the program waits for, should this be the last.
  void poll(bool changed, std::string_view what) {
    if (changed) {
      idle_polls_ = 0;
      return;
    }
    if (++idle_polls_ > kPollsBeforeHalt) halt_waiting_machine(what);
  }
  // Polls in a row that saw no change.
  uint32_t idle_polls() const { return idle_polls_; }

 private:
  uint32_t idle_polls_ = 0;
};

}  // namespace uncool::sim
