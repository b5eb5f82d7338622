#include "conversion/conversion_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_on_sim.h"

namespace uncool {
namespace {

using testing::run_on_sim;
using testing::SimRun;

// A monochrome display: the program runs in the mode it found, so a report stays on the screen.
sim::Scenario monochrome_pc() {
  sim::Scenario scenario;
  scenario.display.adapter = sim::DisplayAdapter::kMda;
  scenario.display.mode = 7;
  return scenario;
}

sim::Scenario converting(const std::string& table) {
  sim::Scenario scenario = monochrome_pc();
  scenario.tail = "table.ltr";
  scenario.files.emplace_back("TABLE.LTR", table);
  return scenario;
}

const std::string kWorkedExample =
    "// comment\r\nab\r\nQz\r\n//\r\n/x\r\na\r\n\r\nabc\r\nab \r\n b\r\n";

TEST(ConversionPass, ConvertsTheWorkedExampleByteForByte) {
  SimRun run = run_on_sim(converting(kWorkedExample));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.file("UNCOOL.LTR"), "ba\r\nzQ\r\nx/\r\nb \r\n");
  EXPECT_EQ(run.stdout_bytes(), "");
  EXPECT_EQ(run.screen_row(1), "");
}

TEST(ConversionPass, GivesThePairsBackWhenRunOnItsOwnOutput) {
  SimRun first = run_on_sim(converting(kWorkedExample));
  SimRun second = run_on_sim(converting(first.file("UNCOOL.LTR").value()));
  EXPECT_EQ(second.file("UNCOOL.LTR"), "ab\r\nQz\r\n/x\r\n b\r\n");
}

TEST(ConversionPass, KeepsExactlyTheLinesOfTwoCharacters) {
  struct Case {
    const char* name;
    std::string table;
    std::string output;
  };
  const Case cases[] = {
      {"empty_table", "", ""},
      {"no_pairs", "abc\r\na\r\n\r\n", ""},
      {"last_line_without_end", "cd\r\nab", "dc\r\nba\r\n"},
      {"comment_marker_alone_dropped", "//\r\n//x\r\n", ""},
      {"slashes_otherwise_converted", "/x\r\nx/\r\n/\r\nx\r\n", "x/\r\n/x\r\n"},
      {"blank_and_tab_are_characters", " b\r\n\ta\r\n", "b \r\na\t\r\n"},
      {"bytes_above_127", "\xe9\xff\r\n", "\xff\xe9\r\n"},
      {"line_feed_only_lines_are_one_line", "ab\ncd\nef\n", ""},
      {"line_feed_only_piece_of_two", std::string(255, 'x') + "ab", "ba\r\n"},
      {"data_ends_at_end_of_file_byte", "ab\r\n\x1A" "cd\r\n", "ba\r\n"},
      {"line_feeds_after_cr_skipped", "ab\r\n\n\ncd\r", "ba\r\ndc\r\n"},
  };
  for (const Case& c : cases) {
    SimRun run = run_on_sim(converting(c.table));
    EXPECT_EQ(run.exit_status, 0) << c.name;
    EXPECT_EQ(run.file("UNCOOL.LTR"), c.output) << c.name;
  }
}

TEST(ConversionPass, AnExistingOutputIsEmptiedEvenWithoutPairs) {
  sim::Scenario scenario = converting("abc\r\n");
  scenario.files.emplace_back("UNCOOL.LTR", "old\r\n");
  EXPECT_EQ(run_on_sim(scenario).file("UNCOOL.LTR"), "");
}

TEST(ConversionPass, AMissingTableNeverTouchesTheOutput) {
  sim::Scenario scenario = monochrome_pc();
  scenario.tail = "none.ltr";
  scenario.files.emplace_back("UNCOOL.LTR", "kept\r\n");
  SimRun run = run_on_sim(scenario);
  EXPECT_EQ(run.exit_status, 53);
  EXPECT_EQ(run.file("UNCOOL.LTR"), "kept\r\n");
  for (const std::string& call : run.dos_calls()) {
    EXPECT_EQ(call.find("UNCOOL.LTR"), std::string::npos) << call;
  }
}

TEST(ConversionPass, CostsOneReadPerBlockAndTwoWritesPerPair) {
  std::string table;
  for (int i = 0; i < 64; ++i) table += "ab\r\n//\r\n";  // 512 bytes, 64 pairs
  SimRun run = run_on_sim(converting(table));
  int reads = 0;
  int writes = 0;
  for (const std::string& call : run.dos_calls()) {
    if (call.rfind("read 128", 0) == 0) ++reads;
    if (call == "write 2 -> 2") ++writes;
  }
  EXPECT_EQ(reads, 5);  // four full blocks and the empty read at the end
  EXPECT_EQ(writes, 128);
}

// Each failure is reported with the program location of the pass's call that failed.
TEST(ConversionPass, ReportsTheLocationOfTheFailingCall) {
  struct Case {
    const char* name;
    sim::Scenario scenario;
    int exit_status;
    const char* report;
  };
  auto with_tail = [](std::string tail) {
    sim::Scenario scenario = monochrome_pc();
    scenario.tail = std::move(tail);
    return scenario;
  };
  auto with_fault = [](sim::Fault fault) {
    sim::Scenario scenario = converting("ab\r\ncd\r\n");
    scenario.faults.push_back(fault);
    return scenario;
  };
  // A string space with this many bytes free when the pass begins; DOS gives memory in
  // paragraphs, so the free bytes are 12 more than a multiple of 16.
  auto with_room = [](uint32_t free_bytes, std::string tail, std::string table = "ab\r\n") {
    sim::Scenario scenario = converting(std::move(table));
    scenario.tail = std::move(tail);
    scenario.memory = 35056 - 48 + 16 + 20 + free_bytes;
    return scenario;
  };
  sim::Scenario read_only = converting("ab\r\n");
  read_only.files.emplace_back("UNCOOL.LTR", "");
  read_only.read_only = {"UNCOOL.LTR"};
  sim::Scenario disk_full = converting("ab\r\ncd\r\n");
  disk_full.disk_free = 5;

  const Case cases[] = {
      {"empty_tail", with_tail(""), 64, "Error 64  at pgm-ctr: 38 "},
      {"blank_tail", with_tail("   "), 64, "Error 64  at pgm-ctr: 38 "},
      {"missing_table", with_tail("none.ltr"), 53, "Error 53  at pgm-ctr: 38 "},
      {"missing_directory", with_tail("nodir\\t.ltr"), 76, "Error 76  at pgm-ctr: 38 "},
      {"keyboard_as_table", with_tail("kybd:"), 54, "Error 54  at pgm-ctr: 69 "},
      {"output_read_only", read_only, 75, "Error 75  at pgm-ctr: 63 "},
      {"read_fault", with_fault({sim::FileService::kRead, 1, sim::Fault::Kind::kHardware, 11}),
       72, "Error 72  at pgm-ctr: 38 "},
      {"disk_full_in_text", disk_full, 61, "Error 61  at pgm-ctr: 182 "},
      {"text_refused", with_fault({sim::FileService::kWrite, 1, sim::Fault::Kind::kHardware, 2}),
       71, "Error 71  at pgm-ctr: 182 "},
      {"line_end_refused",
       with_fault({sim::FileService::kWrite, 2, sim::Fault::Kind::kHardware, 10}), 72,
       "Error 72  at pgm-ctr: 184 "},
      {"close_refused", with_fault({sim::FileService::kClose, 1, sim::Fault::Kind::kSystem, 6}),
       51, "Error 51  at pgm-ctr: 189 "},
      {"no_room_for_the_tail", with_room(12, "table"), 14, "Error 14  at pgm-ctr: 18 "},
      {"no_room_for_mode_i", with_room(12, "t"), 14, "Error 14  at pgm-ctr: 26 "},
      {"no_room_for_the_table_entry", with_room(28, "table.ltr"), 14,
       "Error 14  at pgm-ctr: 38 "},
      // The table's entry takes 168 bytes, the output's 41.
      {"no_room_for_mode_o", with_room(172, "table.ltr"), 14, "Error 14  at pgm-ctr: 51 "},
      {"no_room_for_the_output_entry", with_room(188, "table.ltr"), 14,
       "Error 14  at pgm-ctr: 63 "},
      {"no_room_for_the_line", with_room(220, "table.ltr", "// comment\r\nab\r\n"), 14,
       "Error 14  at pgm-ctr: 85 "},
      {"no_room_for_the_left_part", with_room(220, "table.ltr"), 14,
       "Error 14  at pgm-ctr: 100 "},
      {"no_room_for_the_first_character", with_room(236, "table.ltr"), 14,
       "Error 14  at pgm-ctr: 162 "},
  };
  for (const Case& c : cases) {
    SimRun run = run_on_sim(c.scenario);
    EXPECT_EQ(run.exit_status, c.exit_status) << c.name;
    // The cleared screen's second row.
    EXPECT_EQ(run.screen_row(0), "") << c.name;
    EXPECT_EQ(run.screen_row(1), std::string(c.report).substr(0, std::string(c.report).size() - 1))
        << c.name << " (the screen rows are given without their trailing blank)";
    EXPECT_EQ(run.transcript.at("cursor"), nlohmann::json::array({1, std::string(c.report).size()}))
        << c.name << ": the cursor stands after the report";
  }
}

TEST(ConversionPass, LinesWrittenBeforeAFailureStay) {
  sim::Scenario scenario = converting("ab\r\ncd\r\nef\r\n");
  scenario.disk_free = 9;  // two pairs and one byte of the third
  SimRun run = run_on_sim(scenario);
  EXPECT_EQ(run.exit_status, 61);
  EXPECT_EQ(run.file("UNCOOL.LTR"), "ba\r\ndc\r\nf");
}

}  // namespace
}  // namespace uncool
