#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace uncool::sim {

// A JSON value written to be read top down: an object one member a line, in its own order, each
// level indented by two blanks; an array of plain values on one line when that line stays within
// 80 columns, otherwise one element a line. Characters above U+007F are written as escapes, so
// that the text is plain ASCII. No line feed at the end.
std::string pretty_json(const nlohmann::ordered_json& value);

}  // namespace uncool::sim
