#pragma once

#include <string>
#include <vector>

namespace uncool::sim {

// What --check found of one scenario (or of a folder that gave none).
struct CheckVerdict {
  std::string name;                // the path as named, made printable
  std::vector<std::string> lines;  // what differs, or what kept it from being held; none: ok
  bool broken = false;             // it could not be held against an expectation at all
  double seconds = 0;              // the time its check took
  std::string screen_html;         // its final screen for a page, when asked and it ran; else empty

  bool held() const { return lines.empty(); }
};

}  // namespace uncool::sim
