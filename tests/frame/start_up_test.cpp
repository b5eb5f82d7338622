#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/program_run.h"
#include "frame/start_up_checks.h"
#include "support/program_on_sim.h"

namespace uncool {
namespace {

using testing::run_on_sim;
using testing::SimRun;

sim::Scenario with_table() {
  sim::Scenario scenario;
  scenario.tail = "T";
  scenario.files.emplace_back("T", "ab\r\n");
  return scenario;
}

bool touched_a_file(const SimRun& run) {
  for (const std::string& call : run.dos_calls()) {
    for (const char* service : {"open", "create", "read", "write", "seek", "close"}) {
      if (call.rfind(service, 0) == 0) return true;
    }
  }
  return false;
}

TEST(StartUp, AFailedCheckPrintsItsMessageAndLeavesTheMachineAlone) {
  struct Case {
    const char* name;
    sim::Scenario scenario;
    const char* message;
    // DOS 1 has no terminate with return code; every later DOS is told the failure.
    const char* terminated_by;
    int return_code;
  };
  sim::Scenario dos1 = with_table();
  dos1.dos_version = 1;
  sim::Scenario small = with_table();
  small.memory = kFixedPartBytes - 16;  // a paragraph short of the fixed part
  sim::Scenario no_fpu = with_table();
  no_fpu.fpu = false;
  sim::Scenario no_fpu_8086 = no_fpu;
  no_fpu_8086.cpu = sim::Cpu::k8086;
  sim::Scenario told_no = with_table();
  told_no.environment = {"87=N"};
  sim::Scenario all_wrong = small;
  all_wrong.dos_version = 1;
  all_wrong.fpu = false;
  const Case cases[] = {
      {"dos_1", dos1, "Requires DOS #2.XX/3.XX", "00h", 0},
      {"memory_below_the_fixed_part", small, "Program too big to fit in memory", "4Ch", 1},
      {"no_coprocessor_286", no_fpu, "Missing numeric co-processor", "4Ch", 1},
      {"no_coprocessor_8086", no_fpu_8086, "Missing numeric co-processor", "4Ch", 1},
      {"told_there_is_none", told_no, "Missing numeric co-processor", "4Ch", 1},
      {"the_first_failing_check_decides", all_wrong, "Requires DOS #2.XX/3.XX", "00h", 0},
  };
  for (const Case& c : cases) {
    SimRun run = run_on_sim(c.scenario);
    const nlohmann::json& t = run.transcript;
    EXPECT_EQ(run.exit_status, kStartUpFailedStatus) << c.name;
    EXPECT_EQ(run.stdout_bytes(), c.message) << c.name << ": no line end";
    EXPECT_EQ(t.at("terminated_by"), c.terminated_by) << c.name;
    EXPECT_EQ(t.at("return_code"), c.return_code) << c.name;
    EXPECT_EQ(t.at("terminate_calls"), 1) << c.name;
    EXPECT_EQ(t.at("vectors_restored"), true) << c.name;
    EXPECT_FALSE(touched_a_file(run)) << c.name;
    EXPECT_EQ(t.at("mode_sets"), nlohmann::json::array()) << c.name << ": display untouched";
    EXPECT_EQ(t.at("mode"), 3) << c.name;
    EXPECT_EQ(t.at("palette_loads"), nlohmann::json::array()) << c.name;
    EXPECT_EQ(run.file("T"), "ab\r\n") << c.name;
  }
}

TEST(StartUp, FindsTheCoprocessor) {
  struct Case {
    const char* name;
    sim::Cpu cpu;
    bool fpu;
    std::vector<std::string> environment;
    bool runs;
  };
  const Case cases[] = {
      {"286_equipment_bit", sim::Cpu::k286, true, {}, true},
      {"8086_probe_finds_it", sim::Cpu::k8086, true, {}, true},
      {"8086_probe_finds_none", sim::Cpu::k8086, false, {}, false},
      {"told_yes_without_one", sim::Cpu::k286, false, {"87=y"}, true},
      {"told_no_with_one", sim::Cpu::k8086, true, {"87=N"}, false},
      {"maybe_is_not_an_answer", sim::Cpu::k286, false, {"87=maybe"}, false},
      {"empty_value_is_not_an_answer", sim::Cpu::k286, false, {"87="}, false},
      {"name_alone_is_not_an_answer", sim::Cpu::k286, false, {"87"}, false},
      {"a_blank_separates_the_value", sim::Cpu::k286, true, {"87 n"}, false},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario = with_table();
    scenario.cpu = c.cpu;
    scenario.fpu = c.fpu;
    scenario.environment = c.environment;
    SimRun run = run_on_sim(scenario);
    EXPECT_EQ(run.exit_status, c.runs ? 0 : kStartUpFailedStatus) << c.name;
    EXPECT_EQ(run.file("UNCOOL.LTR").has_value(), c.runs) << c.name;
  }
}

TEST(StartUp, RunsWithMemoryForTheFixedPartAlone) {
  sim::Scenario scenario = with_table();
  scenario.memory = kFixedPartBytes;
  scenario.tail = "";
  SimRun run = run_on_sim(scenario);
  // The string space holds the constants and 12 bytes more: the empty tail needs none, the mode
  // text 9, and the empty name fails before an entry is sought.
  EXPECT_EQ(run.exit_status, 64);
  EXPECT_EQ(run.transcript.at("terminated_by"), "4Ch");
}

TEST(StartUp, PreparesTheMachineAndPutsItBack) {
  sim::Scenario scenario = with_table();
  scenario.speaker_on = true;
  scenario.timer = {2, 1193};
  SimRun run = run_on_sim(scenario);
  const nlohmann::json& t = run.transcript;
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(t.at("terminated_by"), "4Ch");
  EXPECT_EQ(t.at("speaker_off"), true);
  EXPECT_EQ(t.at("timer"), (nlohmann::json{{"divisor", 65536}, {"mode", 3}}));
  EXPECT_EQ(t.at("vectors_restored"), true);
  EXPECT_EQ(t.at("program").at("break_pending"), false);
}

TEST(StartUp, TakesTheTableNameFromTheCommandTail) {
  struct Case {
    const char* name;
    std::string tail;
    std::string opened;  // as the system is asked for it
    int exit_status;     // on an empty disk; DOS refuses a control byte in a name (76)
  };
  const Case cases[] = {
      {"leading_blanks_removed", "   table.txt", "open TABLE.TXT", 53},
      {"tab_kept", "\ttable.txt", "open \tTABLE.TXT", 76},
      {"trailing_blanks_kept", "table.txt  ", "open TABLE.TXT  ", 53},
      {"blanks_inside_kept", "my table.txt", "open MY TABLE.TXT", 53},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario;
    scenario.tail = c.tail;
    SimRun run = run_on_sim(scenario);
    std::vector<std::string> calls = run.dos_calls();
    bool asked = false;
    for (const std::string& call : calls) asked = asked || call.rfind(c.opened, 0) == 0;
    EXPECT_TRUE(asked) << c.name;
    EXPECT_EQ(run.exit_status, c.exit_status) << c.name;
  }
}

}  // namespace
}  // namespace uncool
