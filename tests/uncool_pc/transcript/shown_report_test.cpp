/*
 * Writes an error line straight into a simulated machine's video memory, follows it with mode sets
 * in some cases, and asks shown_report for the line that carries a given exit code. No program
 * runs.
 */
#include "uncool_pc/transcript/shown_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/machine.h"

namespace uncool::sim {
namespace {

// Writes to page 0 from the given cell rightwards. The row stays fixed, so the text has to fit
// between its first column and the row's end.
void write_text(platform::BiosVideo& video, int row, int column, const std::string& text) {
  for (const char c : text) {
    video.write_cell(0, static_cast<uint8_t>(row), static_cast<uint8_t>(column++),
                     static_cast<uint8_t>(c), 0x07);
  }
}

// Where the report of the exit code is found: on the screen at the end, or on a page a mode set
// cleared afterwards, the latest that showed one.
TEST(ShownReport, FindsTheReportOnTheScreenOrWhereAModeSetClearedIt) {
  struct Case {
    const char* name;
    DisplayAdapter adapter;
    std::vector<uint8_t> mode_sets_after;  // made after the report was written
    int exit_status;
    bool found;
    bool cleared;
    // Compared only where cleared is true; 0 is the first mode set after the report.
    size_t cleared_by;
  };
  // Mode 83h is mode 3 with bit 7 set, the BIOS's request to keep display memory. In the case with
  // modes 2 and 3 the first clears the report and the second a blank page, so the answer stays 0.
  const Case cases[] = {
      {"still on the screen", DisplayAdapter::kVga, {}, 53, true, false, 0},
      {"cleared by the closing mode set", DisplayAdapter::kVga, {3}, 53, true, true, 0},
      {"kept by a mode set that keeps the memory", DisplayAdapter::kVga, {0x83}, 53, true, false,
       0},
      {"cleared, then a blank page cleared again", DisplayAdapter::kVga, {2, 3}, 53, true, true,
       0},
      {"a CGA clears whatever bit 7 says", DisplayAdapter::kCga, {0x83}, 53, true, true, 0},
      {"the report of another exit code is none", DisplayAdapter::kVga, {3}, 61, false, false, 0},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.display.adapter = c.adapter;
    SimMachine sim(scenario);
    write_text(sim.machine().video, 0, 0, "C:\\>UNCOOL TABLE.TXT");
    write_text(sim.machine().video, 3, 5, "Error 53  at pgm-ctr: 38 ");
    for (const uint8_t mode : c.mode_sets_after) sim.machine().video.set_video_mode(mode);

    const auto report = shown_report(sim.video(), c.exit_status);
    // A case that expects no report ends at the continue below, since there is nothing to compare.
    ASSERT_EQ(report.has_value(), c.found) << c.name;
    if (!report) continue;
    EXPECT_EQ(report->text, "Error 53  at pgm-ctr: 38") << c.name << ": trailing blanks cut";
    EXPECT_EQ(report->row, 3) << c.name;
    EXPECT_EQ(report->column, 5) << c.name;
    EXPECT_EQ(report->cleared, c.cleared) << c.name;
    if (c.cleared) {
      EXPECT_EQ(report->cleared_by, c.cleared_by) << c.name;
    }
  }
}

}  // namespace
}  // namespace uncool::sim
