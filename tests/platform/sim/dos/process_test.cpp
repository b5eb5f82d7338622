#include "platform/sim/dos/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uncool::sim {
namespace {

std::string as_text(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(SimDosProcess, ResizeGivesAtMostTheMemoryInParagraphs) {
  struct Case {
    const char* name;
    uint32_t memory;
    uint16_t asked;
    bool fails;
    uint16_t value;
  };
  const Case cases[] = {
      {"the first call of the check", 655360, 65535, true, 40960},
      {"the second call of the check", 655360, 40960, false, 40960},
      {"one paragraph more", 35056, 2192, true, 2191},
      {"just the fixed part", 35056, 2191, false, 2191},
      {"a byte short of a paragraph", 35055, 2191, true, 2190},
      {"shrinking", 655360, 100, false, 100},
  };
  for (const auto& c : cases) {
    Scenario scenario;
    scenario.memory = c.memory;
    platform::InterruptVectors vectors;
    DosCallLog log;
    SimDosProcess dos(scenario, vectors, log);
    const auto result = dos.resize_memory_block(c.asked);
    EXPECT_EQ(result.failed, c.fails) << c.name;
    EXPECT_EQ(result.value, c.value) << c.name;
    if (c.fails) {
      EXPECT_EQ(result.error_code, 8) << c.name;
    }
  }
}

TEST(SimDosProcess, EnvironmentEntriesEndInNulAndTheListInAnEmptyOne) {
  EXPECT_EQ(build_environment_block({}), std::vector<uint8_t>{0});
  const std::vector<uint8_t> expected{'P', '=', 'C', ':', '\\', 0, '8', '7', 0, 0};
  EXPECT_EQ(build_environment_block({"P=C:\\", "87"}), expected);
}

TEST(SimDosProcess, CommandTailStandsInTheProgramSegmentPrefix) {
  Scenario scenario;
  scenario.tail = " \tT.TXT  ";
  scenario.environment = {"87=N"};
  platform::InterruptVectors vectors;
  DosCallLog log;
  SimDosProcess dos(scenario, vectors, log);
  EXPECT_EQ(as_text(dos.command_tail()), " \tT.TXT  ");
  EXPECT_EQ(dos.program_segment_prefix()[0x80], 9);
  EXPECT_EQ(dos.program_segment_prefix()[0x81 + 9], 0x0D) << "CR after the text";
  EXPECT_EQ(as_text(dos.environment_block()), std::string("87=N\0\0", 6));
}

TEST(SimDosProcess, StringOutputStopsAtTheDollarAndEndingsAreRecorded) {
  Scenario scenario;
  platform::InterruptVectors vectors;
  DosCallLog log;
  SimDosProcess dos(scenario, vectors, log);
  dos.write_string("Requires DOS #2.XX/3.XX$garbage");
  EXPECT_EQ(dos.standard_output(), "Requires DOS #2.XX/3.XX");
  EXPECT_EQ(dos.termination(), SimDosProcess::Termination::kNone);
  dos.terminate();
  dos.terminate_with_return_code(53);
  EXPECT_EQ(dos.termination(), SimDosProcess::Termination::kOldTerminate) << "the first ending";
  EXPECT_EQ(dos.terminate_calls(), 2);
  EXPECT_EQ(log.all(),
            (std::vector<std::string>{"string output", "terminate 00h", "terminate 4Ch 53"}));
}

TEST(SimDosProcess, VectorsThroughDosAreLogged) {
  Scenario scenario;
  platform::InterruptVectors vectors;
  DosCallLog log;
  SimDosProcess dos(scenario, vectors, log);
  struct Handler final : platform::InterruptHandler {
    void on_interrupt(platform::InterruptRegisters&) override {}
  } handler;
  EXPECT_EQ(dos.get_interrupt_vector(0x08), nullptr);
  dos.set_interrupt_vector(0x08, &handler);
  EXPECT_EQ(vectors.get(0x08), &handler);
  EXPECT_EQ(log.all(), (std::vector<std::string>{"get vector 08h", "set vector 08h"}));
}

}  // namespace
}  // namespace uncool::sim
