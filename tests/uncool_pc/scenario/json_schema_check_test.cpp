/*
 * Checks schema_fault, which holds a JSON value against a schema and gives the first fault as a
 * path, a flag for a fault of the key itself, and a message. One test walks the transcript's own
 * schema to see that schema_keyword_known accepts its keywords; the other runs small values
 * against a schema made up to reach each kind of fault.
 */
#include "uncool_pc/scenario/json_schema_check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "uncool_pc/transcript/transcript_schema.h"

namespace uncool::sim {
namespace {

using json = nlohmann::ordered_json;

// Every keyword the transcript's schema uses, at any depth, is one the check knows: a keyword it
// passed over would let through what an editor flags.
void expect_known(const json& schema, const std::string& where) {
  // A schema may also be a plain true or false, as in "items": false, and then holds no keywords.
  if (!schema.is_object()) return;
  for (const auto& [keyword, part] : schema.items()) {
    EXPECT_TRUE(schema_keyword_known(keyword)) << where << ": " << keyword;
    // The members of these three are names chosen by the schema's writer, not keywords, so the
    // walk skips the names and goes on into their schemas.
    if (keyword == "properties" || keyword == "patternProperties" || keyword == "$defs") {
      for (const auto& [name, member] : part.items()) expect_known(member, where + "/" + name);
    } else if (keyword == "prefixItems") {
      for (const json& member : part) expect_known(member, where + "/prefixItems");
    } else if (keyword == "items" || keyword == "additionalProperties") {
      expect_known(part, where + "/" + keyword);
    }
  }
}

TEST(JsonSchemaCheck, KnowsEveryKeywordOfTheTranscriptSchema) {
  expect_known(json::parse(transcript_schema_text()), "");
}

TEST(JsonSchemaCheck, FindsTheFirstFaultAndSaysWhereAndWhat) {
  const json root = json::parse(R"({
    "$defs": {"byte": {"type": "integer", "minimum": 0, "maximum": 65535}},
    "type": "object", "required": ["a"], "additionalProperties": false,
    "properties": {
      "a": {"type": ["integer", "null"]},
      "b": {"$ref": "#/$defs/byte"},
      "c": {"enum": ["4Ch", "00h", null]},
      "d": {"type": "string", "maxLength": 2},
      "e": {"type": "array", "minItems": 2, "maxItems": 2,
            "prefixItems": [{"type": "integer"}, {"type": "boolean"}], "items": false},
      "f": {"type": "array", "uniqueItems": true},
      "g": {"type": "object", "additionalProperties": {"type": "string"}}
    },
    "patternProperties": {"^h\\.": {"description": "anything"}}
  })");
  struct Case {
    const char* value;
    const char* path;  // "" when it validates
    bool in_key;
    const char* what;
  };
  // The first value sits on the edges that must pass: 65535.0 and 1e2 are whole numbers, two
  // accented letters are 2 characters although 4 bytes in UTF-8, and "h.x" matches the pattern
  // ^h\. and so escapes "additionalProperties": false. "hx" has no dot, does not match and is
  // unknown. A missing member is a fault of the object that lacks it, hence the empty path for {}.
  const Case cases[] = {
      {R"({"a": null, "b": 65535.0, "c": "00h", "d": "\u00e9\u00e9", "e": [1e2, true],
           "f": [1, 2], "g": {"X": "y"}, "h.x": [1]})",
       "", false, ""},
      {R"({})", "", false, "needs 'a'"},
      {R"({"a": "1"})", ".a", false, "expected a whole number or null"},
      {R"({"a": 1.5})", ".a", false, "expected a whole number or null"},
      {R"({"a": 1, "b": 65536})", ".b", false, "expected a whole number from 0 to 65,535"},
      {R"({"a": 1, "c": "4ch"})", ".c", false, R"(expected "4Ch", "00h" or null)"},
      {R"({"a": 1, "d": "abc"})", ".d", false, "longer than 2 characters"},
      {R"({"a": 1, "e": [1]})", ".e", false, "expected a list of 2 elements"},
      {R"({"a": 1, "e": [1, 2]})", ".e[1]", false, "expected true or false"},
      {R"({"a": 1, "f": [1, 1]})", ".f[1]", false, "given twice in the list"},
      {R"({"a": 1, "g": {"X": 1}})", ".g.X", false, "expected a string"},
      {R"({"a": 1, "exit_cod": 1})", ".exit_cod", true, "unknown field"},
      {R"({"a": 1, "hx": 1})", ".hx", true, "unknown field"},
  };
  for (const Case& c : cases) {
    const auto fault = schema_fault(root, root, json::parse(c.value));
    // The message marks a valid case, since an empty path also stands for a fault at the root.
    if (std::string(c.what).empty()) {
      EXPECT_FALSE(fault) << c.value << ": " << fault->what;
      continue;
    }
    ASSERT_TRUE(fault) << c.value;
    EXPECT_EQ(fault->path, c.path) << c.value;
    EXPECT_EQ(fault->in_key, c.in_key) << c.value;
    EXPECT_EQ(fault->what, c.what) << c.value;
  }
}

}  // namespace
}  // namespace uncool::sim
