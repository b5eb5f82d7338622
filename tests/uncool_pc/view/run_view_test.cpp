#include "uncool_pc/view/run_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/pseudo_terminal.h"
#include "support/uncool_process.h"
#include "uncool_pc/running/scenario_run.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;

testing::ProcessRun view_of(const std::string& scenario, testing::ProcessOptions options = {}) {
  options.program = UNCOOL_PC_BINARY;
  return testing::run_uncool(UNCOOL_VIEW_DIR, {"--view", scenario}, options);
}

std::string without_carriage_returns(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The view as a file or pipe takes it, and as a terminal of 80 by 25 shows it (NO_COLOR set):
// the screen in its frame or, where the frame is wider than the terminal, its rows alone under a
// short summary, blank rows left out to fit the height; plain either way. Each golden view is the
// whole of standard output for its scenario, NAME.view for a file, NAME.80x25.view for the
// terminal.
TEST(RunView, MatchesTheGoldenViews) {
  struct Case {
    const char* scenario;
    bool on_terminal;
    const char* golden;
  };
  const Case cases[] = {
      {"report_on_a_colour_screen", false, "report_on_a_colour_screen.view"},
      {"report_on_a_colour_screen", true, "report_on_a_colour_screen.80x25.view"},
      {"clean_run_on_a_monochrome_screen", false, "clean_run_on_a_monochrome_screen.view"},
      {"clean_run_on_a_monochrome_screen", true, "clean_run_on_a_monochrome_screen.80x25.view"},
      {"report_cleared_on_a_vga", false, "report_cleared_on_a_vga.view"},
      {"report_cleared_on_a_vga", true, "report_cleared_on_a_vga.80x25.view"},
  };
  for (const Case& c : cases) {
    testing::ProcessOptions options;
    if (c.on_terminal) {
      options.streams = testing::Streams::kTerminal;  // 80 columns
      options.environment = {"NO_COLOR=1"};
    }
    const testing::ProcessRun run = view_of(std::string(c.scenario) + ".json", options);
    if (!run.started && c.on_terminal) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(run.started) << c.golden;
    EXPECT_EQ(run.status, 0) << c.golden << "; stderr: " << run.standard_error;
    const std::string shown =
        c.on_terminal ? without_carriage_returns(run.terminal) : run.standard_output;
    EXPECT_EQ(shown, files::read_file(std::string(UNCOOL_VIEW_DIR) + "/" + c.golden)) << c.golden;
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// On a terminal narrower than the frame the rows come alone, cut to the width, and the summary
// under them keeps every line within the width, so that the whole fits 30 lines; where the frame
// fits, it is drawn.
TEST(RunView, FitsATerminalNarrowerThanTheFrame) {
  struct Case {
    const char* name;
    const char* scenario;
    int width;
    bool framed;
  };
  const Case cases[] = {
      {"a report and a written file on 80 columns",
       R"({"tail": "T", "files": {"T": "ab\r\ncd\r\nlong line of forty bytes and more, cut\r\n"},
           "display": {"cursor": [1, 0]}, "screen": ["C:\\>UNCOOL T"]})",
       80, false},
      {"standard output, a serial byte never delivered and two files on 60 columns",
       R"({"memory": 20000, "com1": {"arrive": [{"at": "wait:3", "bytes": "x"}]},
           "screen": ["a row of the screen that is longer than sixty columns, as it was before"]})",
       60, false},
      {"a cleared report of a large error number on 80 columns",
       R"({"tail": "NOSUCH\\T", "screen": ["C:\\>UNCOOL NOSUCH\\T"], "display": {"cursor": [24, 0]}})",
       80, false},
      {"a 40-column screen on 40 columns", R"({"display": {"mode": 1}, "tail": "T"})", 40, false},
      {"a 40-column screen on 80 columns keeps its frame",
       R"({"display": {"mode": 1}, "tail": "T"})", 80, true},
      {"an 80-column screen where 82 fit keeps its frame", R"({"tail": "T"})", 82, true},
  };
  for (const Case& c : cases) {
    const ScenarioOutcome outcome = run_scenario_text(
        c.scenario,
        [&c](const SimMachine& sim, const RunEnd& end) {
          return run_view(sim, end, {.width = c.width});
        },
        "s.json");
    ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.message;
    const std::vector<std::string> lines = lines_of(outcome.output);
    if (c.framed) {
      EXPECT_EQ(lines.front().front(), '+') << c.name;
      continue;
    }
    EXPECT_LE(lines.size(), 30u) << c.name;
    ASSERT_GT(lines.size(), 25u) << c.name;
    EXPECT_TRUE(lines[25].starts_with("exit code: ")) << c.name << ": " << lines[25];
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(c.width)) << c.name << ": " << line;
    }
  }
}

// On a terminal of few lines the view leaves out blank rows, then rows from the top, so that the
// report's row, the cursor's and the summary stay on the screen with a line for the prompt; each
// run of rows left out is one line that says which.
TEST(RunView, FitsTheTerminalsHeight) {
  constexpr char kReport[] =
      R"({"tail": "NONE", "display": {"adapter": "cga", "mode": 0, "cursor": [1, 0]}})";
  struct Case {
    const char* name;
    ViewForm form;
    std::vector<std::string> shown;  // lines the view must hold, in this order
  };
  const Case cases[] = {
      {"blank rows left out on 80 by 24",
       {.width = 80, .height = 24},
       {"+", "|  ", ">Error 53", "|        (rows 2 to 24 are blank)        |", "+",
        "exit code: 53, reported on row 1", "files written: none"}},
      {"the same without the frame on 40 by 24",
       {.width = 40, .height = 24},
       {"", "Error 53", "(rows 2 to 24 are blank)", "exit code: 53"}},
      {"no room for the frame's blank rows on 80 by 12",
       {.width = 80, .height = 12},
       {"+", "|  ", ">Error 53", "|        (rows 2 to 24 are blank)        |", "+",
        "exit code: 53"}},
  };
  for (const Case& c : cases) {
    const ScenarioOutcome outcome = run_scenario_text(
        kReport,
        [&c](const SimMachine& sim, const RunEnd& end) { return run_view(sim, end, c.form); },
        "s.json");
    ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.message;
    const std::vector<std::string> lines = lines_of(outcome.output);
    EXPECT_LE(lines.size(), static_cast<size_t>(c.form.height - 1)) << c.name << "\n"
                                                                    << outcome.output;
    size_t at = 0;
    for (const std::string& part : c.shown) {
      while (at < lines.size() && !lines[at].starts_with(part)) ++at;
      EXPECT_LT(at, lines.size()) << c.name << ": no line " << part << " in order in\n"
                                  << outcome.output;
      ++at;
    }
  }
}

// A screen full of text loses its top rows, never the cursor's.
TEST(RunView, LeavesOutTheTopRowsOfAFullScreen) {
  Scenario scenario;
  scenario.display.cursor_row = 24;
  SimMachine sim(scenario);
  for (uint8_t row = 0; row < SimVideo::kRows; ++row) {
    sim.machine().video.write_cell(0, row, 0, static_cast<uint8_t>('A' + row), 0x07);
  }
  const std::vector<std::string> lines =
      lines_of(run_view(sim, RunEnd{}, {.width = 80, .height = 24}));
  ASSERT_EQ(lines.size(), 23u);  // a line left for the prompt
  EXPECT_EQ(lines[0], "(rows 0 to 6 left out)");
  EXPECT_EQ(lines[1], "H");
  EXPECT_EQ(lines[18], "Y");  // the cursor's row, the last
  EXPECT_TRUE(lines[19].starts_with("exit code: 0")) << lines[19];
}

// The view's width and height are the terminal's; a file or pipe sets none, and is plain.
TEST(RunView, TakesItsFormFromTheTerminal) {
  auto terminal = host::testing::PseudoTerminal::make();
  if (!terminal) GTEST_SKIP() << "no pseudo-terminal";
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 72;
  ASSERT_EQ(::ioctl(terminal->slave(), TIOCSWINSZ, &size), 0);
  EXPECT_EQ(view_form(terminal->slave()).width, 72);
  EXPECT_EQ(view_form(terminal->slave()).height, 24);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const ViewForm piped = view_form(pipe_ends[1]);
  EXPECT_EQ(piped.width, 0);
  EXPECT_EQ(piped.height, 0);
  EXPECT_FALSE(piped.colour);
  EXPECT_FALSE(piped.glyphs);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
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

    const std::string view = run_view(sim, RunEnd{}, {.colour = true});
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

    const std::string view = run_view(sim, RunEnd{}, {.colour = c.colour});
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

// On a terminal whose locale is UTF-8 each byte is drawn as the PC's glyph; on any other, and in
// a file, plainly.
TEST(RunView, DrawsThePcsGlyphsOnAUtf8Terminal) {
  struct Case {
    const char* name;
    testing::Streams streams;
    const char* locale;
    std::string row;  // the cursor's row, as it begins
  };
  const Case cases[] = {
      {"a UTF-8 terminal", testing::Streams::kTerminal, "LC_ALL=C.UTF-8", ">\u2554^A "},
      {"a UTF-8 terminal by LANG", testing::Streams::kTerminal, "LANG=C.UTF-8", ">\u2554^A "},
      {"a terminal of another locale", testing::Streams::kTerminal, "LC_ALL=C", ">.^A "},
      {"a file", testing::Streams::kCaught, "LC_ALL=C.UTF-8", ">.^A "},
  };
  for (const Case& c : cases) {
    testing::ProcessOptions options;
    options.streams = c.streams;
    options.environment = {c.locale, "NO_COLOR=1"};
    const testing::ProcessRun run = view_of("glyphs_typed_at_the_console.json", options);
    if (!run.started) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(run.status, 0) << c.name;
    const std::string& shown =
        c.streams == testing::Streams::kCaught ? run.standard_output : run.terminal;
    EXPECT_NE(shown.find("\n" + c.row), std::string::npos) << c.name << ":\n" << shown;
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
