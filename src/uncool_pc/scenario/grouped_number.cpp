/*
 * Writes a whole number with a comma between each group of three digits.
 */
#include "uncool_pc/scenario/grouped_number.h"

namespace uncool::sim {

std::string grouped_number(int64_t number) {
  std::string digits = std::to_string(number);
  const size_t first = number < 0 ? 1 : 0;
  // Works from the right, so earlier insertions shift nothing still to come: -1234567 gets commas
  // at 5, then 2.
  for (size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace uncool::sim
