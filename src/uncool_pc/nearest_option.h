#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace uncool::sim {

// The option a mistyped word most likely meant: the nearest by edits (a letter added, dropped,
// changed, or two neighbours swapped; case aside), when it is near enough to be a slip of the
// fingers rather than another word. Nothing when none is.
std::optional<std::string_view> nearest_option(std::string_view word,
                                               std::span<const std::string_view> options);

}  // namespace uncool::sim
