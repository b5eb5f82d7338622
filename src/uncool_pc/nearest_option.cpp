#include "uncool_pc/nearest_option.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace uncool::sim {
namespace {

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The edits from one word to the other, a swap of neighbours counting as one.
size_t edits_between(std::string_view a, std::string_view b) {
  const size_t rows = a.size() + 1;
  const size_t columns = b.size() + 1;
  std::vector<size_t> d(rows * columns);
  const auto at = [columns](size_t i, size_t j) { return i * columns + j; };
  for (size_t i = 0; i < rows; ++i) d[at(i, 0)] = i;
  for (size_t j = 0; j < columns; ++j) d[at(0, j)] = j;
  for (size_t i = 1; i < rows; ++i) {
    for (size_t j = 1; j < columns; ++j) {
      const size_t changed = lowered(a[i - 1]) == lowered(b[j - 1]) ? 0 : 1;
      size_t best =
          std::min({d[at(i - 1, j)] + 1, d[at(i, j - 1)] + 1, d[at(i - 1, j - 1)] + changed});
      if (i > 1 && j > 1 && lowered(a[i - 1]) == lowered(b[j - 2]) &&
          lowered(a[i - 2]) == lowered(b[j - 1])) {
        best = std::min(best, d[at(i - 2, j - 2)] + 1);
      }
      d[at(i, j)] = best;
    }
  }
  return d[at(rows - 1, columns - 1)];
}

}  // namespace

std::optional<std::string_view> nearest_option(std::string_view word,
                                               std::span<const std::string_view> options) {
  std::optional<std::string_view> nearest;
  size_t fewest = 0;
  for (const std::string_view option : options) {
    const size_t edits = edits_between(word, option);
    // Two slips at most, and fewer than half the option's own letters: "--vw" is no "--view".
    const size_t letters = option.size() - option.find_first_not_of('-');
    if (edits > 2 || edits * 2 >= letters) continue;
    if (!nearest || edits < fewest) nearest = option, fewest = edits;
  }
  return nearest;
}

}  // namespace uncool::sim
