#pragma once

#include <string>
#include <string_view>

#include "platform/host/files/pair_watch.h"

namespace uncool::host {

// The line, for standard error after the run, for a table that uncool.ltr does not undo: the
// pairs written hold one replacing character for two different ones ("ab" and "cb" give "ba" and
// "bc", and b cannot go back to both). It names at most a few such characters, in the $'...' form
// where they are controls, each with the table lines of its first two pairs where they are known.
// Empty when the pairs written can be undone; comment lines and dropped lines count for nothing,
// as no pair is written for them.
std::string uninvertible_line(const PairWatch& pairs, std::string_view table);

}  // namespace uncool::host
