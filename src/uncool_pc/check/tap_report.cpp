#include "uncool_pc/check/tap_report.h"

namespace uncool::sim {

std::string tap_plan(size_t count) { return "TAP version 13\n1.." + std::to_string(count) + "\n"; }

std::string tap_result(const CheckVerdict& verdict, size_t number) {
  // A "#" in a name would begin a directive (SKIP, TODO) for a TAP reader.
  std::string name;
  for (const char c : verdict.name) name += c == '#' ? std::string("\\#") : std::string(1, c);
  std::string text =
      (verdict.held() ? "ok " : "not ok ") + std::to_string(number) + " - " + name + "\n";
  if (verdict.held()) return text;
  // A literal block: the lines are printable, and need no quoting in it.
  text += "  ---\n  differences: |\n";
  for (const std::string& line : verdict.lines) text += "    " + line + "\n";
  text += "  ...\n";
  return text;
}

}  // namespace uncool::sim
