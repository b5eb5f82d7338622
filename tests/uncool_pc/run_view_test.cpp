#include "uncool_pc/run_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/uncool_process.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;

testing::ProcessRun view_of(const std::string& scenario, testing::ProcessOptions options = {}) {
  options.program = UNCOOL_PC_BINARY;
  return testing::run_uncool(UNCOOL_VIEW_DIR, {"--view", scenario}, options);
}

// The view as a file or pipe takes it: the screen in its frame, plain, then the lines about the
// run. Each golden view is the whole of standard output for its scenario beside it.
TEST(RunView, MatchesTheGoldenViews) {
  for (const char* name : {"report_on_a_colour_screen", "clean_run_on_a_monochrome_screen"}) {
    const testing::ProcessRun run = view_of(std::string(name) + ".json");
    ASSERT_TRUE(run.started) << name;
    EXPECT_EQ(run.status, 0) << name << "; stderr: " << run.standard_error;
    EXPECT_EQ(run.standard_output,
              files::read_file(std::string(UNCOOL_VIEW_DIR) + "/" + name + ".view"))
        << name;
  }
}

// The first cell of the top row as the coloured view draws it, from its attribute.
TEST(RunView, DrawsEachCellInItsAttributesColours) {
  struct Case {
    const char* name;
    DisplayAdapter adapter;
    uint8_t mode;
    uint8_t attribute;
    std::string parameters;  // of the escape before the cell
  };
  const Case cases[] = {
      {"grey on black", DisplayAdapter::kVga, 3, 0x07, "0;37;40"},
      {"bright yellow on blue", DisplayAdapter::kVga, 3, 0x1E, "0;93;44"},
      {"bright white on red", DisplayAdapter::kCga, 3, 0x4F, "0;97;41"},
      {"brown on cyan", DisplayAdapter::kEgaColour, 3, 0x36, "0;33;46"},
      {"the blink bit draws nothing", DisplayAdapter::kVga, 3, 0x87, "0;37;40"},
      {"monochrome plain", DisplayAdapter::kMda, 7, 0x07, "0"},
      {"monochrome bright", DisplayAdapter::kMda, 7, 0x0F, "0;1"},
      {"monochrome underlined", DisplayAdapter::kHercules, 7, 0x01, "0;4"},
      {"monochrome bright underlined", DisplayAdapter::kMda, 7, 0x09, "0;4;1"},
      {"monochrome reverse", DisplayAdapter::kEgaMono, 7, 0x70, "0;7"},
      {"monochrome nothing shown", DisplayAdapter::kMda, 7, 0x00, "0;8"},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.display.adapter = c.adapter;
    scenario.display.mode = c.mode;
    scenario.display.cursor_row = 5;
    SimMachine sim(scenario);
    sim.machine().video.write_cell(0, 0, 0, 'X', c.attribute);

    const std::string view = run_view(sim, RunEnd{}, true);
    const size_t row = view.find('\n') + 1;
    EXPECT_EQ(view.substr(row, view.find('\n', row) - row).substr(0, c.parameters.size() + 5),
              "|\x1b[" + c.parameters + "mX")
        << c.name;
  }
}

// The cursor's row and column are marked on the frame while it is shown, and its cell drawn in
// reverse in colour; a hidden cursor is marked nowhere.
TEST(RunView, MarksTheCursorWhileItIsShown) {
  struct Case {
    const char* name;
    uint8_t shape_start;
    bool colour;
    std::string top;     // the frame's top line
    std::string row;     // the cursor's row
    std::string bottom;  // the frame's bottom line
  };
  const std::string after_mark(37, '-');  // of the 40 columns, after the cursor's third
  const std::string frame = "+" + std::string(40, '-') + "+";
  const std::string rest(38, ' ');  // of the cursor's row, after "ab"
  const Case cases[] = {
      {"shown", 6, false, "+--v" + after_mark + "+", ">ab" + rest + "<", "+--^" + after_mark + "+"},
      {"hidden", 0x26, false, frame, "|ab" + rest + "|", frame},
      {"shown in colour", 6, true, "+--v" + after_mark + "+",
       ">\x1b[0;37;40mab\x1b[0;37;40;7m \x1b[0;37;40m" + rest.substr(1) + "\x1b[0m<",
       "+--^" + after_mark + "+"},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.display.mode = 1;  // 40 columns
    scenario.display.shape_start = c.shape_start;
    scenario.screen = {"", "ab"};
    scenario.display.cursor_row = 1;
    scenario.display.cursor_column = 2;
    SimMachine sim(scenario);

    const std::string view = run_view(sim, RunEnd{}, c.colour);
    std::vector<std::string> lines;
    for (size_t at = 0; at <= view.size();) {
      const size_t end = std::min(view.find('\n', at), view.size());
      lines.push_back(view.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_GE(lines.size(), 27u) << c.name;
    EXPECT_EQ(lines[0], c.top) << c.name;
    EXPECT_EQ(lines[2], c.row) << c.name;
    EXPECT_EQ(lines[26], c.bottom) << c.name;
    const bool hidden_told = view.find("column 2, hidden\n") != std::string::npos;
    EXPECT_EQ(hidden_told, c.shape_start == 0x26) << c.name;
  }
}

// Colours go to a terminal only, and not with NO_COLOR set.
TEST(RunView, IsInColourOnATerminalWithoutNoColor) {
  struct Case {
    const char* name;
    testing::Streams streams;
    std::vector<std::string> environment;
    bool colour;
  };
  const Case cases[] = {
      {"a terminal", testing::Streams::kTerminal, {}, true},
      {"NO_COLOR empty", testing::Streams::kTerminal, {"NO_COLOR="}, true},
      {"NO_COLOR set", testing::Streams::kTerminal, {"NO_COLOR=1"}, false},
      {"a file", testing::Streams::kCaught, {}, false},
  };
  for (const Case& c : cases) {
    testing::ProcessOptions options;
    options.streams = c.streams;
    options.environment = c.environment;
    const testing::ProcessRun run = view_of("report_on_a_colour_screen.json", options);
    if (!run.started) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(run.status, 0) << c.name;
    const std::string& shown =
        c.streams == testing::Streams::kCaught ? run.standard_output : run.terminal;
    EXPECT_NE(shown.find("exit code: 53, reported on row 1"), std::string::npos) << c.name;
    EXPECT_EQ(shown.find("\x1b[0;37;40m") != std::string::npos, c.colour) << c.name;
    EXPECT_EQ(shown.find('\x1b') != std::string::npos, c.colour) << c.name;
  }
}

}  // namespace
}  // namespace uncool::sim
