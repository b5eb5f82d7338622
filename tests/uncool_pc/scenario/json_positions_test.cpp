/*
 * Checks that JsonPositions, built once from a JSON text, finds the line and column of a value or
 * key by its path and reports the first key repeated within one object. Short texts come with
 * places counted by hand; the last test uses texts whose depth, key length or sudden end would
 * defeat a reader that copied every path.
 */
#include "uncool_pc/scenario/json_positions.h"

#include <gtest/gtest.h>

#include <string>

namespace uncool::sim {
namespace {

TEST(JsonPositions, EachValueAndKeyHasItsLineAndColumn) {
  struct Case {
    const char* path;
    size_t line;
    size_t column;
    bool key;  // the key's place rather than the value's
  };
  // A byte-order mark first, a tab, a key with an escape, a list of objects.
  const std::string text =
      "\xEF\xBB\xBF{\"a\": 1,\n\t\"b\\u0041\": [true, {\"c\": \"x\\\"y\"}],\n  \"d\": {}}";
  const Case cases[] = {
      {"", 1, 1, false},       {"a", 1, 2, true},        {"a", 1, 7, false},
      {"bA", 2, 9, true},      {"bA", 2, 20, false},     {"bA[0]", 2, 21, false},
      {"bA[1]", 2, 27, false}, {"bA[1].c", 2, 28, true}, {"bA[1].c", 2, 33, false},
      {"d", 3, 3, true},       {"d", 3, 8, false},
  };
  const JsonPositions positions(text);
  for (const Case& c : cases) {
    const auto place = positions.find(c.path);
    ASSERT_TRUE(place) << c.path;
    // A place without a key becomes 0:0, which no case expects.
    const TextPosition at = c.key ? place->key.value_or(TextPosition{0, 0}) : place->value;
    EXPECT_EQ(at.line, c.line) << c.path << (c.key ? " key" : "");
    EXPECT_EQ(at.column, c.column) << c.path << (c.key ? " key" : "");
  }
  for (const char* none : {"bA[2]", "b", "bA[1].", "bA[", "x"}) {
    EXPECT_FALSE(positions.find(none)) << none;
  }
  EXPECT_FALSE(positions.repeated_key());
}

TEST(JsonPositions, TheFirstKeyGivenTwiceInOneObjectIsFound) {
  struct Case {
    const char* text;
    std::string path;  // empty: none
    size_t column;
  };
  const Case cases[] = {
      {R"({"a": 1, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})", "", 0},
      {R"({"a": 1, "b": 2, "a": 3})", "a", 18},
      {R"({"x": [{"k": 1}, {"k": 1, "k": 2}]})", "x[1].k", 27},
      {R"({"A": 1, "\u0041": 2})", "A", 10},
  };
  for (const Case& c : cases) {
    const JsonPositions positions(c.text);
    if (c.path.empty()) {
      EXPECT_FALSE(positions.repeated_key()) << c.text;
      continue;
    }
    ASSERT_TRUE(positions.repeated_key()) << c.text;
    EXPECT_EQ(positions.repeated_key()->path, c.path) << c.text;
    EXPECT_EQ(positions.repeated_key()->key.column, c.column) << c.text;
  }
}

// However deep a text nests, however long its keys, and wherever it stops being JSON, it is read
// in time and room of the order of its length.
TEST(JsonPositions, DeepLongOrBrokenTextIsReadAsFarAsItGoes) {
  constexpr size_t kDepth = 200000;
  const std::string deep = std::string(kDepth, '[') + "1" + std::string(kDepth, ']');
  std::string innermost;
  for (size_t i = 0; i < kDepth; ++i) innermost += "[0]";
  ASSERT_TRUE(JsonPositions(deep).find(innermost));
  EXPECT_EQ(JsonPositions(deep).find(innermost)->value.column, kDepth + 1);

  // Holding the full path of each of the 100,001 elements would take about 100 GB with this key of
  // 1 MiB.
  const std::string long_key(1 << 20, 'k');
  std::string many = "{\"" + long_key + "\": [";
  for (int i = 0; i < 100000; ++i) many += "1,";
  many += "1], \"" + long_key + "\": 2}";
  const JsonPositions positions(many);
  ASSERT_TRUE(positions.find(long_key + "[100000]"));
  ASSERT_TRUE(positions.repeated_key());
  EXPECT_EQ(positions.repeated_key()->path, long_key);

  // The root's place is known from its first character, so it is found wherever the text breaks
  // off.
  for (const char* broken : {"{\"a\": ", "{\"a\" 1}", "{\"a\": \"x", "[1,", "{,}", "\"\\"}) {
    EXPECT_TRUE(JsonPositions(broken).find("")) << broken;
  }
}

}  // namespace
}  // namespace uncool::sim
