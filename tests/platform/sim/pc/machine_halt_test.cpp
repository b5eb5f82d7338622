#include "platform/sim/pc/machine_halt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/sim/machine.h"
#include "uncool_pc/transcript/transcript.h"

namespace uncool::sim {
namespace {

constexpr uint32_t kLimit = WaitLimit::kPollsBeforeHalt;

// Polls until the machine halts or `most` polls were made; what it waits for, or "" if no halt.
std::string halt_text(const std::function<void()>& poll, uint32_t most) {
  try {
    for (uint32_t i = 0; i < most; ++i) poll();
  } catch (const MachineHalted& halted) {
    return halted.waiting();
  }
  return "";
}

TEST(WaitLimit, OnlyPollsInARowWithoutAChangeCount) {
  WaitLimit waits;
  for (uint32_t i = 0; i < kLimit; ++i) waits.poll(false, "x");
  waits.poll(true, "x");
  EXPECT_EQ(waits.idle_polls(), 0u) << "a change starts the count again";
  EXPECT_EQ(halt_text([&] { waits.poll(false, "a key"); }, kLimit), "") << "the limit itself";
  EXPECT_EQ(halt_text([&] { waits.poll(false, "a key"); }, 1), "a key") << "one past it";
}

TEST(MachineHalt, EveryWaitOfTheMachineEndsWhenNothingMoreComes) {
  struct Case {
    const char* name;
    std::function<void(Scenario&)> setup;
    std::function<void(SimMachine&)> poll;
    const char* waiting;  // "" when the waits must not halt
  };
  auto key_test = [](SimMachine& sim) { sim.machine().keyboard.key_waiting(); };
  auto clock = [](SimMachine& sim) { sim.machine().hardware.tick_count(); };
  const Case cases[] = {
      {"key test, no keys", [](Scenario&) {}, key_test, "a key, and the scenario has no more"},
      {"key test, a key far ahead",
       [](Scenario& s) {
         s.keys.push_back(
             {{EventPoint::Kind::kWait, int(kLimit) + 100}, 0x1E, false, false, false, 'a'});
       },
       key_test, ""},
      {"clock, nothing to arrive", [](Scenario&) {}, clock,
       "the clock, and the scenario brings nothing more"},
      {"clock, bytes far ahead",
       [](Scenario& s) {
         s.com1->arrive.push_back({{EventPoint::Kind::kWait, int(kLimit) + 100}, "x"});
       },
       clock, ""},
  };
  for (const auto& c : cases) {
    Scenario scenario;
    c.setup(scenario);
    SimMachine sim(scenario);
    EXPECT_EQ(halt_text([&] { c.poll(sim); }, kLimit + 50), c.waiting) << c.name;
  }
}

// The hang leaves the machine as it stands: nothing in the frame catches it and no orderly end
// runs, as on a PC that hangs; the process itself goes on.
TEST(MachineHalt, AHangStopsTheRunWithoutTheOrderlyEnd) {
  Scenario scenario;
  scenario.display.adapter = DisplayAdapter::kHercules;
  scenario.display.mode = 2;
  scenario.tail = "T.LTR";
  scenario.files.emplace_back("T.LTR", "ab\r\n");
  SimMachine sim(scenario);
  try {
    run_program(sim.machine(), conversion_pass);
    FAIL() << "the run ended";
  } catch (const MachineHalted& halted) {
    const nlohmann::json transcript = make_halted_transcript(sim, halted);
    EXPECT_TRUE(transcript["exit_code"].is_null());
    EXPECT_EQ(transcript["waiting"], "a change of the display status register at 3DAh");
    EXPECT_TRUE(transcript["terminated_by"].is_null());
    EXPECT_EQ(transcript["vectors_restored"], false) << "the handlers are still the program's";
  }
}

}  // namespace
}  // namespace uncool::sim
