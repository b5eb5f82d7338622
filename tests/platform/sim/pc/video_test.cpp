#include "platform/sim/pc/video.h"

#include <gtest/gtest.h>

namespace uncool::sim {
namespace {

TEST(SimVideo, AdaptersAnswerTheQueriesAsTheirBiosWould) {
  WaitLimit waits;
  struct Case {
    const char* name;
    DisplayAdapter adapter;
    uint8_t mode;
    bool enhanced_answers;
    uint8_t display_kind;
    uint8_t combination;  // 0: not supported
  };
  const Case cases[] = {
      {"mda", DisplayAdapter::kMda, 7, false, 0, 0},
      {"hercules", DisplayAdapter::kHercules, 7, false, 0, 0},
      {"cga", DisplayAdapter::kCga, 3, false, 0, 0},
      {"ega-mono", DisplayAdapter::kEgaMono, 7, true, 1, 0},
      {"ega-colour", DisplayAdapter::kEgaColour, 3, true, 0, 0},
      {"mcga", DisplayAdapter::kMcga, 3, false, 0, 12},
      {"vga colour", DisplayAdapter::kVga, 3, true, 0, 8},
      {"vga mono", DisplayAdapter::kVga, 7, true, 1, 7},
  };
  for (const auto& c : cases) {
    DisplaySetup display;
    display.adapter = c.adapter;
    display.mode = c.mode;
    SimVideo video(display, {}, waits);
    const auto ega = video.enhanced_adapter_information();
    // The frame's own test of an answer: switches below 12, kind 0 or 1, memory code 0 to 3.
    const bool answers = ega.switch_setting < 12 && ega.display_kind <= 1 && ega.memory_code <= 3;
    EXPECT_EQ(answers, c.enhanced_answers) << c.name;
    if (answers) {
      EXPECT_EQ(ega.display_kind, c.display_kind) << c.name;
    }
    const auto combination = video.display_combination();
    EXPECT_EQ(combination.al == 0x1A ? combination.active_display : 0, c.combination) << c.name;
  }
}

TEST(SimVideo, SetModeClearsLogsAndResetsTheCursors) {
  WaitLimit waits;
  DisplaySetup display;
  display.cursor_row = 5;
  SimVideo video(display, {"C:\\>UNCOOL"}, waits);
  EXPECT_EQ(video.cell(0, 0, 3).character, '>');
  video.set_video_mode(2);
  video.set_video_mode(7);
  EXPECT_EQ(video.mode_sets(), (std::vector<uint8_t>{2, 7}));
  EXPECT_EQ(video.cell(0, 0, 3).character, ' ');
  EXPECT_EQ(video.cursor_row(0), 0);
  EXPECT_EQ(video.shape_start(), 11) << "mode 7's own shape";
}

TEST(SimVideo, ScrollUpMovesRowsAndBlanksTheLast) {
  WaitLimit waits;
  SimVideo video(DisplaySetup{}, {"top", "second"}, waits);
  video.write_cell(0, 24, 0, 'z', 0x70);
  video.scroll_up(0, platform::TextWindow{}, 0x07);
  EXPECT_EQ(video.cell(0, 0, 0).character, 's');
  EXPECT_EQ(video.cell(0, 23, 0).character, 'z');
  EXPECT_EQ(video.cell(0, 23, 0).attribute, 0x70);
  EXPECT_EQ(video.cell(0, 24, 0).character, ' ');
}

TEST(SimVideo, StatusRegisterBitsMoveSoWaitsEnd) {
  WaitLimit waits;
  DisplaySetup display;
  display.adapter = DisplayAdapter::kHercules;
  display.mode = 7;
  SimVideo hercules(display, {}, waits);
  const uint8_t first = hercules.read_status_register(0x3BA);
  EXPECT_NE(first & 0x80, hercules.read_status_register(0x3BA) & 0x80) << "vertical sync moves";
  display.adapter = DisplayAdapter::kMda;
  SimVideo mda(display, {}, waits);
  const uint8_t a = mda.read_status_register(0x3BA);
  const uint8_t b = mda.read_status_register(0x3BA);
  EXPECT_EQ(a & 0x80, b & 0x80) << "no Hercules bit on a plain adapter";
  EXPECT_NE(a & 0x01, b & 0x01);
  SimVideo vga(DisplaySetup{}, {}, waits);
  EXPECT_NE(vga.read_status_register(0x3DA) & 0x01, vga.read_status_register(0x3DA) & 0x01);
}

// An enhanced BIOS reports bit 7 of the latest mode set (keep the memory) with the mode; the
// others neither keep the memory nor report the bit.
TEST(SimVideo, TheModeQueryReportsTheKeepMemoryBitOnEnhancedAdapters) {
  WaitLimit waits;
  struct Case {
    const char* name;
    DisplayAdapter adapter;
    uint8_t reported;
    char kept;  // the cell after the mode set
  };
  const Case cases[] = {
      {"vga", DisplayAdapter::kVga, 0x83, 'X'},
      {"ega", DisplayAdapter::kEgaColour, 0x83, 'X'},
      {"cga", DisplayAdapter::kCga, 0x03, ' '},
  };
  for (const auto& c : cases) {
    DisplaySetup display;
    display.adapter = c.adapter;
    SimVideo video(display, {"X"}, waits);
    video.set_video_mode(0x83);
    EXPECT_EQ(video.get_video_mode().mode, c.reported) << c.name;
    EXPECT_EQ(video.mode(), 3) << c.name << ": the mode in force";
    EXPECT_EQ(video.cell(0, 0, 0).character, c.kept) << c.name;
    video.set_video_mode(0x03);
    EXPECT_EQ(video.get_video_mode().mode, 0x03) << c.name << ": a later set without the bit";
  }
  DisplaySetup started;
  started.mode = 0x83;
  EXPECT_EQ(SimVideo(started, {}, waits).get_video_mode().mode, 0x83) << "started so";
  EXPECT_EQ(SimVideo(started, {}, waits).mode(), 3);
}

// A loop on a register that never changes is the machine's hang; one on the adapter's own port
// always ends.
TEST(SimVideo, PollingARegisterThatNeverChangesHaltsTheMachine) {
  WaitLimit waits;
  DisplaySetup display;
  display.adapter = DisplayAdapter::kMda;
  display.mode = 3;
  SimVideo mda(display, {}, waits);
  for (uint32_t i = 0; i < 3 * WaitLimit::kPollsBeforeHalt; ++i) mda.read_status_register(0x3BA);
  EXPECT_EQ(waits.idle_polls(), 0u) << "the adapter's own port moves";
  try {
    for (uint32_t i = 0; i <= WaitLimit::kPollsBeforeHalt + 1; ++i) mda.read_status_register(0x3DA);
    FAIL() << "no halt on a port no adapter answers";
  } catch (const MachineHalted& halted) {
    EXPECT_EQ(halted.waiting(), "a change of the display status register at 3DAh");
  }
}

}  // namespace
}  // namespace uncool::sim
