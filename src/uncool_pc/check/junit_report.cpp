/*
 * Builds the report as one string in two passes over the verdicts: the first adds up the counts
 * and times that the opening tags need, the second writes a test case for each verdict.
 */
#include "uncool_pc/check/junit_report.h"

#include <cstdio>

#include "uncool_pc/view/xml_text.h"

namespace uncool::sim {
namespace {

// Rounded to milliseconds: 1.23456 gives "1.235".
std::string seconds_told(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// "a/b/c.scenario.json" as the folder "a/b" and the name "c.scenario.json"; a name without a
// folder has the classname "." (the folder it is found from).
std::pair<std::string, std::string> folder_and_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // For a file right under the root the part before the slash is empty, so "/" is given instead.
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::string junit_report(const std::vector<CheckVerdict>& verdicts) {
  size_t failures = 0, errors = 0;
  double seconds = 0;
  for (const CheckVerdict& verdict : verdicts) {
    // The conditional picks which counter to raise: of 5 verdicts with 2 that differ and 1 broken,
    // failures is 2 and errors is 1.
    if (!verdict.held()) ++(verdict.broken ? errors : failures);
    // A sum over the scenarios, so with several jobs it can exceed the time that passed.
    seconds += verdict.seconds;
  }
  const std::string counts = " tests=\"" + std::to_string(verdicts.size()) + "\" failures=\"" +
                             std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
                             "\"";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuites name=\"uncool-pc --check\"" + counts + " time=\"" + seconds_told(seconds) +
         "\">\n";
  xml += "  <testsuite name=\"uncool-pc --check\"" + counts + " skipped=\"0\" time=\"" +
         seconds_told(seconds) + "\">\n";
  for (const CheckVerdict& verdict : verdicts) {
    const auto [folder, name] = folder_and_name(verdict.name);
    xml += "    <testcase name=\"" + xml_text(name) + "\" classname=\"" + xml_text(folder) +
           "\" time=\"" + seconds_told(verdict.seconds) + "\"";
    if (verdict.held()) {
      xml += "/>\n";
      continue;
    }
    const char* element = verdict.broken ? "error" : "failure";
    std::string text;
    for (const std::string& line : verdict.lines) text += line + "\n";
    // front() needs a line to be there; a verdict without lines was held and has already been
    // written above.
    xml += ">\n      <" + std::string(element) + " message=\"" + xml_text(verdict.lines.front()) +
           "\" type=\"" + (verdict.broken ? "not checked" : "expectation") + "\">" +
           xml_text(text) + "</" + element + ">\n    </testcase>\n";
  }
  xml += "  </testsuite>\n</testsuites>\n";
  return xml;
}

}  // namespace uncool::sim
