#include "platform/sim/pc/hardware.h"

#include <gtest/gtest.h>

#include "platform/sim/machine.h"

namespace uncool::sim {
namespace {

using platform::ProgramPoint;

// A handler that stands in for the program's own and counts what reaches it.
class CountingHandler final : public platform::InterruptHandler {
 public:
  void on_interrupt(platform::InterruptRegisters&) override { ++calls; }
  int calls = 0;
};

// The program's keyboard watcher as far as the machine sees it: it swallows plain Ctrl+Break and
// hands every other event on.
class Watcher final : public platform::InterruptHandler {
 public:
  Watcher(SimMachine& sim, platform::InterruptHandler* previous) : sim_(sim), previous_(previous) {}
  void on_interrupt(platform::InterruptRegisters& registers) override {
    auto& keyboard = sim_.machine().keyboard;
    const uint8_t flags = keyboard.shift_flags();
    if (keyboard.read_data_port() == 0x46 && (flags & 0x0F) == platform::shift_flag::kCtrl) {
      keyboard.acknowledge_key();
      sim_.machine().hardware.end_of_interrupt();
      return;
    }
    previous_->on_interrupt(registers);
  }

 private:
  SimMachine& sim_;
  platform::InterruptHandler* previous_;
};

TEST(SimHardware, VectorsStartWithTheMachinesOwnHandlers) {
  SimMachine sim{Scenario{}};
  auto& hardware = sim.machine().hardware;
  for (int v : {0x00, 0x02, 0x04, 0x08, 0x09, 0x0B, 0x0C, 0x24}) {
    EXPECT_NE(hardware.vectors().get(static_cast<uint8_t>(v)), nullptr) << v;
  }
  CountingHandler mine;
  auto* previous = hardware.vectors().get(0x24);
  hardware.disable_interrupts();
  hardware.vectors().set(0x24, &mine);
  hardware.enable_interrupts();
  EXPECT_EQ(sim.hardware().changed_vectors(), std::vector<std::string>{"24h"});
  EXPECT_EQ(sim.hardware().unguarded_vector_changes(), 0);
  hardware.vectors().set(0x24, previous);  // with interrupts on
  EXPECT_TRUE(sim.hardware().changed_vectors().empty());
  EXPECT_EQ(sim.hardware().unguarded_vector_changes(), 1);
}

TEST(SimHardware, ProcessorAndCoprocessorFollowTheScenario) {
  struct Case {
    const char* name;
    Cpu cpu;
    bool fpu;
    bool decremented;
    uint16_t probe;
    bool equipment_bit;
  };
  const Case cases[] = {
      {"8086 with coprocessor", Cpu::k8086, true, true, 0x0000, true},
      {"8086 without", Cpu::k8086, false, true, 0xFFFF, false},
      {"286 with coprocessor", Cpu::k286, true, false, 0x0000, true},
      {"286 without", Cpu::k286, false, false, 0xFFFF, false},
  };
  for (const auto& c : cases) {
    Scenario scenario;
    scenario.cpu = c.cpu;
    scenario.fpu = c.fpu;
    SimMachine sim(scenario);
    auto& hardware = sim.machine().hardware;
    EXPECT_EQ(hardware.push_stores_decremented_stack_pointer(), c.decremented) << c.name;
    hardware.coprocessor_initialise();
    EXPECT_EQ(hardware.coprocessor_store_status_word(0xFFFF), c.probe) << c.name;
    EXPECT_EQ((hardware.equipment_list() & 0x0002) != 0, c.equipment_bit) << c.name;
  }
}

TEST(SimHardware, SerialAddressesComeFromTheScenario) {
  Scenario scenario;
  EXPECT_EQ(SimMachine(scenario).machine().hardware.serial_port_address(0), 0x3F8);
  EXPECT_EQ(SimMachine(scenario).machine().hardware.serial_port_address(1), 0);
  scenario.com1.reset();
  scenario.com2 = SerialSetup{};
  EXPECT_EQ(SimMachine(scenario).machine().hardware.serial_port_address(0), 0);
  EXPECT_EQ(SimMachine(scenario).machine().hardware.serial_port_address(1), 0x2F8);
}

TEST(SimHardware, TimerAndSpeakerKeepWhatWasProgrammed) {
  Scenario scenario;
  scenario.speaker_on = true;
  scenario.timer = {2, 1193};
  SimMachine sim(scenario);
  EXPECT_FALSE(sim.hardware().speaker_is_off());
  sim.machine().hardware.speaker_off();
  sim.machine().hardware.program_timer_channel0(3, 65536);
  EXPECT_TRUE(sim.hardware().speaker_is_off());
  EXPECT_EQ(sim.hardware().timer().divisor, 65536u);
  EXPECT_EQ(sim.hardware().timer_programmings().size(), 1u);
}

TEST(SimHardware, TheClockMovesOnlyWhileTheProgramWaitsOnIt) {
  SimMachine sim{Scenario{}};
  auto& hardware = sim.machine().hardware;
  const uint32_t first = hardware.tick_count();
  EXPECT_EQ(hardware.tick_count(), first + 1);
  EXPECT_EQ(sim.hardware().ticks(), first + 2);
}

TEST(SimHardware, ScheduledKeysReachTheBiosBufferThroughVector09) {
  Scenario scenario;
  scenario.keys = {
      {{EventPoint::Kind::kStartup, 0}, 0x1E, false, false, false, 'a'},
      {{EventPoint::Kind::kRead, 2}, 0x30, false, true, false, 'B'},
      {{EventPoint::Kind::kRead, 2}, 0x9E, false, false, false, 0},  // a release
  };
  SimMachine sim(scenario);
  auto& machine = sim.machine();
  machine.hardware.reached(ProgramPoint::kHandlersInstalled);
  machine.hardware.reached(ProgramPoint::kReadLineEnded);
  EXPECT_EQ(sim.keyboard().keys_waiting(), 1u);
  machine.hardware.reached(ProgramPoint::kReadLineEnded);
  EXPECT_EQ(machine.keyboard.shift_flags(), 0) << "the release carried no shift";
  ASSERT_TRUE(machine.keyboard.key_waiting());
  EXPECT_EQ(machine.keyboard.read_key().character, 'a');
  const auto b = machine.keyboard.read_key();
  EXPECT_EQ(b.scan_code, 0x30);
  EXPECT_EQ(b.character, 'B');
  EXPECT_FALSE(machine.keyboard.key_waiting());
}

TEST(SimHardware, KeysHeldOffWhileInterruptsAreDisabled) {
  Scenario scenario;
  scenario.keys = {{{EventPoint::Kind::kPass, 0}, 0x1E, false, false, false, 'a'}};
  SimMachine sim(scenario);
  sim.machine().hardware.disable_interrupts();
  sim.machine().hardware.reached(ProgramPoint::kPassEntered);
  EXPECT_EQ(sim.keyboard().keys_waiting(), 0u);
  sim.machine().hardware.enable_interrupts();
  EXPECT_EQ(sim.keyboard().keys_waiting(), 1u);
}

TEST(SimHardware, CtrlBreakSwallowedOrHandedOn) {
  struct Case {
    const char* name;
    bool watcher;
    bool shift;
    bool bios_break;
    bool consumed;
  };
  const Case cases[] = {
      {"no watcher: the BIOS sees it", false, false, true, false},
      {"plain Ctrl+Break swallowed", true, false, false, true},
      {"Ctrl+Shift+Break handed on", true, true, true, false},
  };
  for (const auto& c : cases) {
    Scenario scenario;
    scenario.keys = {{{EventPoint::Kind::kRead, 1}, 0x46, true, c.shift, false, 0}};
    SimMachine sim(scenario);
    auto& vectors = sim.machine().hardware.vectors();
    Watcher watcher(sim, vectors.get(0x09));
    if (c.watcher) vectors.set(0x09, &watcher);
    sim.machine().hardware.reached(ProgramPoint::kReadLineEnded);
    EXPECT_EQ(sim.keyboard().bios_break(), c.bios_break) << c.name;
    EXPECT_EQ(sim.keyboard().breaks_consumed(), c.consumed ? 1 : 0) << c.name;
    EXPECT_EQ(sim.keyboard().acknowledgements(), c.consumed ? 1 : 0) << c.name;
  }
}

TEST(SimHardware, KeysAtWaitsArePressedAtTheReadersNthWait) {
  Scenario scenario;
  // Listed out of the order of their waits; the two of wait 5 in the order given.
  scenario.keys = {{{EventPoint::Kind::kWait, 5}, 0x30, false, false, false, 'b'},
                   {{EventPoint::Kind::kWait, 3}, 0x1C, false, false, false, '\r'},
                   {{EventPoint::Kind::kWait, 5}, 0x2E, false, false, false, 'c'}};
  SimMachine sim(scenario);
  auto& keyboard = sim.machine().keyboard;
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key().character, '\r') << "the third wait brings it";
  EXPECT_EQ(sim.keyboard().waits(), 3);
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key().character, 'b') << "the fifth wait brings two";
  EXPECT_EQ(keyboard.read_key().character, 'c');
  EXPECT_EQ(sim.keyboard().waits(), 5);
}

TEST(SimHardware, FaultsAtReadLinesGoThroughTheirVectors) {
  Scenario scenario;
  scenario.nmi = {{{EventPoint::Kind::kRead, 1}, NmiKind::kZeroDivide}};
  scenario.divide_error = EventPoint{EventPoint::Kind::kRead, 2};
  scenario.overflow_trap = EventPoint{EventPoint::Kind::kRead, 2};
  SimMachine sim(scenario);
  auto& hardware = sim.machine().hardware;
  CountingHandler nmi, divide;
  hardware.vectors().set(0x02, &nmi);
  hardware.vectors().set(0x00, &divide);
  hardware.coprocessor_initialise();
  hardware.reached(ProgramPoint::kReadLineStarted);
  EXPECT_EQ(nmi.calls, 1);
  EXPECT_EQ(sim.hardware().last_nmi(), NmiKind::kZeroDivide);
  EXPECT_EQ(hardware.coprocessor_store_status_word(0xFFFF) & 0x0084, 0x0084);
  hardware.reached(ProgramPoint::kReadLineStarted);
  EXPECT_EQ(divide.calls, 1);
  EXPECT_EQ(sim.hardware().own_handler_calls(), std::vector<std::string>{"04h"})
      << "the overflow trap found only the machine's own handler";
}

}  // namespace
}  // namespace uncool::sim
