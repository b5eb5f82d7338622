#pragma once

namespace uncool::sim {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) writes its characters in UTF-8, so that a
// terminal that follows it shows UTF-8. The process's own locale is left as it was.
bool text_in_utf8();

}  // namespace uncool::sim
