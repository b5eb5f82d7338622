#pragma once

#include <string>
#include <string_view>

namespace uncool::host {

// A name as a shell reads it back, written as the GNU tools write a name for a terminal: as it is
// when it holds nothing a shell takes apart, else in single quotes, with each control byte, each
// byte that is no part of a UTF-8 character and each UTF-8 control character (U+0080 to U+009F)
// outside them in the $'...' form ($'\t', $'\033'). No byte of the name reaches the terminal as a
// control, and the line can be pasted back as the name.
std::string shell_word(std::string_view name);

}  // namespace uncool::host
