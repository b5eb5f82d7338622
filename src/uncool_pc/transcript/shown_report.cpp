/*
 * Looks for the error line of one exit status, first on the visible page, then on the cleared
 * pages from the latest back, and stops at the first hit. Both kinds of page go through the same
 * search, each with its own lambda to fetch a cell.
 */
#include "uncool_pc/transcript/shown_report.h"

#include <string_view>

namespace uncool::sim {
namespace {

// The first row of a page of so many columns, read through cell_of(row, column), that holds the
// report's opening words.
template <typename CellOf>
std::optional<ShownReport> find_report(std::string_view begins, int columns, CellOf cell_of) {
  for (int row = 0; row < SimVideo::kRows; ++row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      const uint8_t character = cell_of(row, column).character;
      // A cell holding 0 is taken as a blank, so it can match a blank of the opening words and is
      // cut at the row's end.
      text += character == 0 ? ' ' : static_cast<char>(character);
    }
    const size_t column = text.find(begins);
    if (column == std::string::npos) continue;
    // The opening words end in a colon, so this cut cannot reach into them and column stays valid.
    text.erase(text.find_last_not_of(' ') + 1);
    return ShownReport{text.substr(column), row, static_cast<int>(column), false, 0};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ShownReport> shown_report(const SimVideo& video, int exit_status) {
  // The status is part of the words sought, so a report with another number does not match.
  const std::string begins = "Error " + std::to_string(exit_status) + "  at pgm-ctr:";
  const int page = video.page();
  if (auto shown = find_report(begins, video.columns(), [&](int row, int column) {
        return video.cell(page, row, column);
      })) {
    return shown;
  }
  const auto& cleared = video.cleared_pages();
  for (auto page_before = cleared.rbegin(); page_before != cleared.rend(); ++page_before) {
    // The width is the one kept with the cleared page, which may differ from the present mode's.
    auto shown = find_report(begins, page_before->columns, [&](int row, int column) {
      return page_before->cell(row, column);
    });
    if (!shown) continue;
    shown->cleared = true;
    shown->cleared_by = page_before->mode_set;
    return shown;
  }
  return std::nullopt;
}

}  // namespace uncool::sim
