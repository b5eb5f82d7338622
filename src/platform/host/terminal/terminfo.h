#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace uncool::host {

// Where compiled terminal descriptions are looked for, from the environment: TERMINFO, HOME and
// TERMINFO_DIRS, each only when set.
struct TerminfoPlaces {
  std::optional<std::string> terminfo;
  std::optional<std::string> home;
  std::optional<std::string> terminfo_dirs;
};

// The directories in the order the terminfo library searches them: TERMINFO, ~/.terminfo, each
// part of TERMINFO_DIRS (an empty part stands for the system's), then the system's own.
std::vector<std::string> terminfo_directories(const TerminfoPlaces& places);

// Whether a compiled entry (either of the two binary formats) has both an enter and an exit
// sequence for the alternate screen (smcup and rmcup). A damaged entry has none.
bool entry_has_alternate_screen(std::span<const uint8_t> entry);

// Whether the terminal that `term` names has an alternate screen by its description: the first
// entry found for it decides. No TERM, a name that could leave the directory, or no entry: none.
bool has_alternate_screen(std::string_view term, const TerminfoPlaces& places);

}  // namespace uncool::host
