#pragma once

#include <cstdint>
#include <string>

namespace uncool::sim {

// The glyph a PC's adapter draws for a byte of its character set (code page 437): box drawing,
// arrows, faces and accented letters as well as ASCII; NUL as a space.
char32_t cp437_glyph(uint8_t byte);

// A character of the Basic Multilingual Plane (every glyph above is one) in UTF-8.
std::string utf8_of(char32_t character);

}  // namespace uncool::sim
