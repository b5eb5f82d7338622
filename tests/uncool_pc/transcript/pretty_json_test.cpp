/*
 * Holds pretty_json to its exact text for a table of values, then parses that text again to show
 * that the layout changes nothing in the value.
 */
#include "uncool_pc/transcript/pretty_json.h"

#include <gtest/gtest.h>

#include <string>

namespace uncool::sim {
namespace {

using nlohmann::ordered_json;

TEST(PrettyJson, WritesOneFieldALineAndShortArraysOnOne) {
  struct Case {
    const char* name;
    // ordered_json keeps members as they were inserted. The plain json type sorts them by key, so
    // the first case would come out as a, m, z.
    ordered_json value;
    std::string text;
  };
  // The pair of cases at the limit counts the comma too: two blanks, seven characters from the
  // key's quote to the string's opening quote, 68 letters, then quote, bracket and comma make 80.
  // A 69th letter makes 81, and the array breaks.
  const Case cases[] = {
      {"members keep their order", ordered_json::parse(R"({"z": 1, "a": null, "m": "x"})"),
       "{\n  \"z\": 1,\n  \"a\": null,\n  \"m\": \"x\"\n}"},
      {"a short array stays on its line", ordered_json::parse(R"({"cursor": [1, 24]})"),
       "{\n  \"cursor\": [1, 24]\n}"},
      {"empty containers", ordered_json::parse(R"({"a": [], "o": {}})"),
       "{\n  \"a\": [],\n  \"o\": {}\n}"},
      {"an array past 80 columns goes one element a line",
       {{"rows", {std::string(30, 'a'), std::string(30, 'b'), ""}}},
       "{\n  \"rows\": [\n    \"" + std::string(30, 'a') + "\",\n    \"" + std::string(30, 'b') +
           "\",\n    \"\"\n  ]\n}"},
      {"an array that ends, comma and all, at column 80",
       {{"a", {std::string(68, 'a')}}, {"b", 0}},
       "{\n  \"a\": [\"" + std::string(68, 'a') + "\"],\n  \"b\": 0\n}"},
      {"one more character goes past it",
       {{"a", {std::string(69, 'a')}}, {"b", 0}},
       "{\n  \"a\": [\n    \"" + std::string(69, 'a') + "\"\n  ],\n  \"b\": 0\n}"},
      {"arrays in an array each stand on a line of their own",
       ordered_json::parse(R"({"p": [[1, 2], [3]]})"),
       "{\n  \"p\": [\n    [1, 2],\n    [3]\n  ]\n}"},
      {"objects in an array", ordered_json::parse(R"([{"d": 1, "m": 2}])"),
       "[\n  {\n    \"d\": 1,\n    \"m\": 2\n  }\n]"},
      {"characters above U+007F as escapes", ordered_json::parse(R"({"s": "a\u00e9"})"),
       "{\n  \"s\": \"a\\u00e9\"\n}"},
  };
  for (const Case& c : cases) {
    const std::string text = pretty_json(c.value);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(ordered_json::parse(text), c.value) << c.name << ": the same value";
  }
}

}  // namespace
}  // namespace uncool::sim
