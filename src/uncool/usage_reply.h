#pragma once

#include <optional>
#include <string>

namespace uncool::host {

// The reply to a command line that is exactly "--help" or "--version": a short usage, or the
// version with the copyright and the licence, for standard output. Anything else, a table named
// "--help" with more words or as "./--help" included, gets none and names a table as always.
std::optional<std::string> usage_reply(int argument_count, const char* const* arguments);

}  // namespace uncool::host
