#pragma once

#include <optional>
#include <string>

#include "platform/sim/pc/video.h"

namespace uncool::sim {

// The run-time error report the program wrote ("Error 53  at pgm-ctr: 38"), as it showed on the
// visible page: its text (trailing blanks cut), where it began, and whether a mode set cleared
// it afterwards, as the closing one does on an adapter whose run changed the mode.
struct ShownReport {
  std::string text;
  int row = 0;
  int column = 0;
  bool cleared = false;
  size_t cleared_by = 0;  // which of the mode sets cleared it, when it was cleared
};

// The report of this exit status on the visible page at the end or, failing that, on the latest
// page a mode set cleared that showed one; nothing when none did.
std::optional<ShownReport> shown_report(const SimVideo& video, int exit_status);

}  // namespace uncool::sim
