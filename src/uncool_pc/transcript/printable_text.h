#pragma once

#include <string>
#include <string_view>

namespace uncool::sim {

// A text made safe to print on a terminal: control characters (C0, DEL and C1) as JSON writes
// them (\u0001), bytes that are no UTF-8 as \xHH; every other character as it is.
std::string printable_text(std::string_view text);

}  // namespace uncool::sim
