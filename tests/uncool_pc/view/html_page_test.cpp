// The pages of --view --html and --check --html as a real browser renders them: headless Chromium
// loads the page with a probe of the test's own appended, which writes what it finds (each cell's
// glyph and computed colours, the verdicts, the differences) into the DOM that Chromium dumps.
// Skipped where the browser is missing.
#include "uncool_pc/view/html_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/host_test_files.h"
#include "support/shell_quoted.h"
#include "support/uncool_process.h"
#include "uncool_pc/check/check_verdict.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;
using nlohmann::json;

constexpr char kBrowser[] = "/usr/bin/chromium";

// The probe: for every screen, the first three cells of its first two rows ([screen, row,
// column, glyph, colour, background]); for every scenario its verdict, name and differences.
constexpr char kProbe[] = R"js(
<script>
const found = {cells: [], scenarios: []};
document.querySelectorAll('pre.screen').forEach((screen, s) => {
  screen.querySelectorAll('.row').forEach((row, r) => {
    let column = 0;
    for (const span of row.children) {
      const style = getComputedStyle(span);
      for (const glyph of span.textContent) {
        if (r < 2 && column < 3) found.cells.push([s, r, column, glyph, style.color, style.backgroundColor]);
        ++column;
      }
    }
  });
});
document.querySelectorAll('section.scenario').forEach(section => {
  found.scenarios.push({
    verdict: section.querySelector('.verdict').textContent,
    shown: getComputedStyle(section.querySelector('.verdict')).backgroundColor,
    name: section.querySelector('h2').textContent,
    differences: [...section.querySelectorAll('.differences li')].map(li => li.textContent),
    screen: section.querySelector('pre.screen') !== null});
});
const probe = document.createElement('pre');
probe.id = 'probe';
probe.textContent = JSON.stringify(found);
document.body.appendChild(probe);
</script>
)js";

// What the probe found on the page, or nothing when the browser gave no answer.
std::optional<json> rendered(const files::TemporaryDirectory& directory, const std::string& page) {
  files::write_file(directory / "probed.html", page + kProbe);
  std::filesystem::create_directories(directory / "profile");
  // The sandbox refuses to start as root; any other user keeps it.
  const std::string command =
      std::string("timeout 300 ") + kBrowser + (::geteuid() == 0 ? " --no-sandbox" : "") +
      " --headless --disable-gpu --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir=" +
      testing::shell_quoted(directory / "profile") + " --dump-dom " +
      testing::shell_quoted("file://" + (directory / "probed.html")) + " >" +
      testing::shell_quoted(directory / "dom.html") + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  const std::string dom = files::read_file(directory / "dom.html");
  const std::string open = "<pre id=\"probe\">";
  const size_t begin = dom.find(open);
  const size_t end = dom.find("</pre>", begin);
  if (begin == std::string::npos || end == std::string::npos) return std::nullopt;
  std::string text = dom.substr(begin + open.size(), end - begin - open.size());
  // The DOM is dumped as HTML: the JSON's & < > come back as references.
  for (const auto& [reference, character] :
       {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}}) {
    for (size_t at; (at = text.find(reference)) != std::string::npos;) {
      text.replace(at, std::string_view(reference).size(), character);
    }
  }
  return json::parse(text, nullptr, false);
}

class HtmlPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kBrowser)) GTEST_SKIP() << "no " << kBrowser;
    ASSERT_TRUE(directory_.made());
  }
  files::TemporaryDirectory directory_{"uncool-pc-html-"};
};

// Each cell in its adapter's colours and its byte's glyph: a colour display's sixteen colours, a
// monochrome one's lit, bright and reverse cells.
TEST_F(HtmlPage, DrawsEachCellInItsColoursAndGlyph) {
  Scenario colour;
  colour.display.cursor_row = 5;
  SimMachine colour_machine(colour);
  colour_machine.machine().video.write_cell(0, 0, 0, 0xC9, 0x1E);  // bright yellow on blue
  colour_machine.machine().video.write_cell(0, 0, 1, 0x01, 0x4F);  // bright white on red
  colour_machine.machine().video.write_cell(0, 0, 2, '<', 0x06);   // brown on black
  Scenario monochrome;
  monochrome.display.adapter = DisplayAdapter::kMda;
  monochrome.display.mode = 7;
  monochrome.display.cursor_row = 5;
  SimMachine monochrome_machine(monochrome);
  monochrome_machine.machine().video.write_cell(0, 0, 0, 0xDB, 0x70);  // reverse
  monochrome_machine.machine().video.write_cell(0, 0, 1, 'b', 0x0F);   // bright
  monochrome_machine.machine().video.write_cell(0, 0, 2, 'p', 0x07);   // plain
  const std::string page =
      html_view_page(colour_machine, RunEnd{}, "a.json") + html_screen(monochrome_machine);

  const std::optional<json> found = rendered(directory_, page);
  ASSERT_TRUE(found && !found->is_discarded()) << "the browser gave no page";
  const json expected = json::parse(R"j([
      [0, 0, 0, "╔", "rgb(255, 255, 85)", "rgb(0, 0, 170)"],
      [0, 0, 1, "☺", "rgb(255, 255, 255)", "rgb(170, 0, 0)"],
      [0, 0, 2, "<", "rgb(170, 85, 0)", "rgb(0, 0, 0)"],
      [0, 1, 0, " ", "rgb(170, 170, 170)", "rgb(0, 0, 0)"],
      [0, 1, 1, " ", "rgb(170, 170, 170)", "rgb(0, 0, 0)"],
      [0, 1, 2, " ", "rgb(170, 170, 170)", "rgb(0, 0, 0)"],
      [1, 0, 0, "█", "rgb(0, 0, 0)", "rgb(170, 170, 170)"],
      [1, 0, 1, "b", "rgb(255, 255, 255)", "rgb(0, 0, 0)"],
      [1, 0, 2, "p", "rgb(170, 170, 170)", "rgb(0, 0, 0)"],
      [1, 1, 0, " ", "rgb(170, 170, 170)", "rgb(0, 0, 0)"],
      [1, 1, 1, " ", "rgb(170, 170, 170)", "rgb(0, 0, 0)"],
      [1, 1, 2, " ", "rgb(170, 170, 170)", "rgb(0, 0, 0)"]])j");
  EXPECT_EQ((*found)["cells"], expected) << found->dump(1);
}

// The page of a check: each scenario with its verdict, its differences and its final screen.
TEST_F(HtmlPage, ShowsACheckWithItsVerdicts) {
  files::write_file(
      directory_ / "a.scenario.json",
      R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}, "expect": {"exit_code": 0}})");
  files::write_file(directory_ / "b.scenario.json",
                    R"({"tail": "NONE", "display": {"adapter": "cga", "mode": 0, "cursor": [1, 0]},
                        "expect": {"exit_code": 0, "terminated_by": "00h"}})");
  testing::ProcessOptions options;
  options.program = UNCOOL_PC_BINARY;
  const testing::ProcessRun run = testing::run_uncool(
      directory_.path(), {"--check", "--html", "check.html", ".", "missing.scenario.json"},
      options);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status, 1) << run.standard_error;

  const std::optional<json> found =
      rendered(directory_, files::read_file(directory_ / "check.html"));
  ASSERT_TRUE(found && !found->is_discarded()) << "the browser gave no page";
  const json& scenarios = (*found)["scenarios"];
  ASSERT_EQ(scenarios.size(), 3u) << found->dump(1);
  EXPECT_EQ(scenarios[0]["verdict"], "ok");
  EXPECT_EQ(scenarios[0]["name"], "ok ./a.scenario.json");
  EXPECT_EQ(scenarios[0]["differences"], json::array());
  EXPECT_EQ(scenarios[1]["verdict"], "FAIL");
  EXPECT_EQ(scenarios[1]["differences"], json::parse(R"j(["exit_code: expected 0, came 53",
                            "terminated_by: expected \"00h\", came \"4Ch\""])j"));
  EXPECT_NE(scenarios[0]["shown"], scenarios[1]["shown"]) << "the verdicts look alike";
  EXPECT_TRUE(scenarios[1]["screen"]);
  EXPECT_EQ(scenarios[2]["name"], "FAIL missing.scenario.json");
  EXPECT_FALSE(scenarios[2]["screen"]);
  // The report on the failing scenario's screen, row 1 ("Err").
  const json report_cells = json::parse(R"([[1, 1, 0, "E"], [1, 1, 1, "r"], [1, 1, 2, "r"]])");
  json shown = json::array();
  for (const json& cell : (*found)["cells"]) {
    if (cell[0] == 1 && cell[1] == 1) shown.push_back({cell[0], cell[1], cell[2], cell[3]});
  }
  EXPECT_EQ(shown, report_cells);
}

}  // namespace
}  // namespace uncool::sim
