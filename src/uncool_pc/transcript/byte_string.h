#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uncool::sim {

// In scenario and transcript JSON a string stands for bytes: each character U+0000 to U+00FF is
// one byte. These convert between that text (UTF-8, as the JSON library holds it) and the bytes,
// kept in a std::string.

// The bytes of a text; nothing when it holds a character above U+00FF or is not valid UTF-8.
std::optional<std::string> bytes_from_text(std::string_view utf8);
// The text whose characters are the bytes.
std::string text_from_bytes(std::string_view bytes);

}  // namespace uncool::sim
