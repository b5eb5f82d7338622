/*
 * Checks that bytes_from_text undoes text_from_bytes for each of the 256 byte values, and that it
 * gives no value for UTF-8 that is malformed or holds a character above U+00FF.
 */
#include "uncool_pc/transcript/byte_string.h"

#include <gtest/gtest.h>

namespace uncool::sim {
namespace {

TEST(ByteString, EveryByteGoesThereAndBack) {
  std::string all;
  // The counter is an int: an eight-bit one would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const auto back = bytes_from_text(text_from_bytes(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(ByteString, CharactersUpToFFAreOneByteEach) {
  // "é" (U+00E9) and "ÿ" (U+00FF) in UTF-8.
  const auto bytes = bytes_from_text("a\xC3\xA9\xC3\xBF");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, std::string("a\xE9\xFF"));
}

TEST(ByteString, RefusesCharactersAboveFF) {
  struct Case {
    const char* name;
    const char* utf8;
  };
  const Case cases[] = {
      {"U+0100", "\xC4\x80"},       {"euro sign", "\xE2\x82\xAC"}, {"emoji", "\xF0\x9F\x98\x80"},
      {"overlong NUL", "\xC0\x80"}, {"cut short", "\xC3"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(bytes_from_text(c.utf8).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace uncool::sim
