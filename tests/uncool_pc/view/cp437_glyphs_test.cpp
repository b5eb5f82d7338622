#include "uncool_pc/view/cp437_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace uncool::sim {
namespace {

// Bytes of each part of the character set, as the PC draws them, in UTF-8.
TEST(Cp437Glyphs, GivesEachByteThePcsGlyph) {
  struct Case {
    uint8_t byte;
    std::string glyph;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x1A, "→"},      {0x1F, "▼"},
      {'A', "A"},  {'~', "~"},  {0x7F, "⌂"}, {0x80, "Ç"},      {0x9E, "₧"},
      {0xB3, "│"}, {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"},      {0xE6, "µ"},
      {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_of(cp437_glyph(c.byte)), c.glyph) << static_cast<int>(c.byte);
  }
}

}  // namespace
}  // namespace uncool::sim
