/*
 * Holds a JSON value against a schema and hands back the first fault found, or nothing.
 * schema_fault wraps the root document in a Checker and starts check with an empty path; check
 * follows a "$ref", then tests type, enum and const, then passes the value to the method for its
 * own JSON type. Lists and objects call check again for what they hold, with the path made longer
 * at each level. A fault found at any depth is returned upwards unchanged and ends the walk. The
 * keyword list stands apart from this: only schema_keyword_known reads it.
 */
#include "uncool_pc/scenario/json_schema_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>

#include "uncool_pc/scenario/grouped_number.h"

namespace uncool::sim {
namespace {

using json = nlohmann::ordered_json;

// The checker does not consult this list and passes over a keyword it has no code for, so a new
// keyword needs both an entry here and a test in Checker. The size has to match the entries: a
// larger one would leave empty names at the end.
constexpr std::array<std::string_view, 26> kKnown{
    // What is checked.
    "$ref", "type", "enum", "const", "minimum", "maximum", "minLength", "maxLength", "properties",
    "patternProperties", "additionalProperties", "required", "items", "prefixItems", "minItems",
    "maxItems", "uniqueItems",
    // What only tells.
    "$schema", "$defs", "title", "description", "default", "examples", "$comment", "readOnly",
    "deprecated"};

// 3 and 3.0 are both whole, 3.5 is not. Infinity has to be ruled out first, because floor leaves
// it unchanged and the comparison would hold.
bool is_whole(const json& value) {
  if (value.is_number_integer()) return true;
  if (!value.is_number_float()) return false;
  const double number = value.get<double>();
  return std::isfinite(number) && std::floor(number) == number;
}

bool has_type(const json& value, const std::string& type) {
  if (type == "null") return value.is_null();
  if (type == "boolean") return value.is_boolean();
  if (type == "integer") return is_whole(value);
  if (type == "number") return value.is_number();
  if (type == "string") return value.is_string();
  if (type == "array") return value.is_array();
  if (type == "object") return value.is_object();
  return false;
}

std::string type_words(const std::string& type) {
  if (type == "null") return "null";
  if (type == "boolean") return "true or false";
  if (type == "integer") return "a whole number";
  if (type == "number") return "a number";
  if (type == "string") return "a string";
  if (type == "array") return "a list";
  return "an object";
}

// A bound the schema writes as 255.0 is worded like 255; one such as 0.5 keeps its JSON form.
std::string number_words(const json& number) {
  return is_whole(number) ? grouped_number(number.get<int64_t>()) : number.dump();
}

// The count of characters, as JSON Schema counts a string's length.
size_t characters(const std::string& text) {
  // Counts the bytes that do not continue a UTF-8 sequence (those not of the form 10xxxxxx). "é"
  // is C3 A9: C3 counts, A9 does not, so the length is 1.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

class Checker {
 public:
  explicit Checker(const json& root) : root_(root) {}

  std::optional<SchemaFault> check(const json& schema, const json& value,
                                   const std::string& path) const {
    // A schema may be just true (accepts everything) or false (accepts nothing). This comes first
    // because contains finds no keyword in a boolean, and false would then let every value pass.
    if (schema.is_boolean()) {
      if (schema.get<bool>()) return std::nullopt;
      return SchemaFault{path, false, "not allowed here"};
    }
    // "#/$defs/byte" loses its "#" and is looked up in the root as the pointer "/$defs/byte", so a
    // reference stays within the root document. It does not replace the keywords beside it: when
    // it yields no fault, they are tested as well.
    if (schema.contains("$ref")) {
      const std::string& ref = schema["$ref"].get_ref<const std::string&>();
      if (auto fault = check(root_.at(json::json_pointer(ref.substr(1))), value, path))
        return fault;
    }
    if (auto fault = check_kind(schema, value, path)) return fault;
    // The value's type picks the keywords that apply, so a maxLength has no effect on a number.
    // Null and booleans have nothing left to test after check_kind.
    if (value.is_number()) return check_number(schema, value, path);
    if (value.is_string()) return check_string(schema, value, path);
    if (value.is_array()) return check_list(schema, value, path);
    if (value.is_object()) return check_object(schema, value, path);
    return std::nullopt;
  }

 private:
  static std::optional<SchemaFault> check_kind(const json& schema, const json& value,
                                               const std::string& path) {
    if (schema.contains("type")) {
      const json& type = schema["type"];
      // A single type name becomes a list of one, so both forms share the test and the wording:
      // ["integer", "null"] gives "expected a whole number or null".
      const json types = type.is_array() ? type : json::array({type});
      const bool matches = std::any_of(types.begin(), types.end(), [&value](const json& t) {
        return has_type(value, t.get<std::string>());
      });
      if (!matches) {
        std::string words;
        for (size_t i = 0; i < types.size(); ++i) {
          if (i > 0) words += " or ";
          words += type_words(types[i].get<std::string>());
        }
        return SchemaFault{path, false, "expected " + words};
      }
    }
    if (schema.contains("enum")) {
      const json& allowed = schema["enum"];
      if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        std::string words;
        for (size_t i = 0; i < allowed.size(); ++i) {
          // Three allowed values read "a", "b" or "c": commas between them, and " or " before the
          // last.
          if (i > 0) words += i + 1 == allowed.size() ? " or " : ", ";
          words += allowed[i].dump();
        }
        return SchemaFault{path, false, "expected " + words};
      }
    }
    if (schema.contains("const") && schema["const"] != value) {
      return SchemaFault{path, false, "expected " + schema["const"].dump()};
    }
    return std::nullopt;
  }

  static std::optional<SchemaFault> check_number(const json& schema, const json& value,
                                                 const std::string& path) {
    const double number = value.get<double>();
    const bool low = schema.contains("minimum") && number < schema["minimum"].get<double>();
    const bool high = schema.contains("maximum") && number > schema["maximum"].get<double>();
    if (!low && !high) return std::nullopt;
    // The wording follows the value given, not the schema's type: 300.5 against 0 to 255 reads
    // "expected a number from 0 to 255".
    const std::string kind = is_whole(value) ? "a whole number" : "a number";
    if (schema.contains("minimum") && schema.contains("maximum")) {
      return SchemaFault{path, false,
                         "expected " + kind + " from " + number_words(schema["minimum"]) + " to " +
                             number_words(schema["maximum"])};
    }
    // Only one of the two bounds exists here, so whichever was broken is the one to name.
    return SchemaFault{path, false,
                       low ? "expected at least " + number_words(schema["minimum"])
                           : "expected at most " + number_words(schema["maximum"])};
  }

  static std::optional<SchemaFault> check_string(const json& schema, const json& value,
                                                 const std::string& path) {
    const size_t length = characters(value.get_ref<const std::string&>());
    if (schema.contains("maxLength") && length > schema["maxLength"].get<size_t>()) {
      return SchemaFault{
          path, false,
          "longer than " + std::to_string(schema["maxLength"].get<size_t>()) + " characters"};
    }
    if (schema.contains("minLength") && length < schema["minLength"].get<size_t>()) {
      return SchemaFault{
          path, false,
          "shorter than " + std::to_string(schema["minLength"].get<size_t>()) + " characters"};
    }
    return std::nullopt;
  }

  std::optional<SchemaFault> check_list(const json& schema, const json& value,
                                        const std::string& path) const {
    // A missing bound gets a default that no list can break, so the messages below only name a
    // limit the schema gives.
    const size_t least = schema.value("minItems", size_t{0});
    const size_t most = schema.value("maxItems", std::numeric_limits<size_t>::max());
    if (value.size() < least || value.size() > most) {
      return SchemaFault{path, false,
                         least == most ? "expected a list of " + std::to_string(least) + " elements"
                         : value.size() < least
                             ? "expected a list of at least " + std::to_string(least) + " elements"
                             : "expected a list of at most " + std::to_string(most) + " elements"};
    }
    // With two prefixItems and a list of three, elements 0 and 1 are held to the schema at their
    // own position and element 2 to "items". Without "items" it is accepted as it is.
    const size_t prefix = schema.contains("prefixItems") ? schema["prefixItems"].size() : 0;
    for (size_t i = 0; i < value.size(); ++i) {
      const std::string at = path + "[" + std::to_string(i) + "]";
      std::optional<SchemaFault> fault;
      if (i < prefix) {
        fault = check(schema["prefixItems"][i], value[i], at);
      } else if (schema.contains("items")) {
        fault = check(schema["items"], value[i], at);
      }
      if (fault) return fault;
    }
    if (schema.value("uniqueItems", false)) {
      // Each element is looked for among those before it, so the later of two equal ones is
      // blamed: [1, 2, 1] fails at "[2]".
      for (size_t i = 1; i < value.size(); ++i) {
        if (std::find(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(i), value[i]) !=
            value.begin() + static_cast<std::ptrdiff_t>(i)) {
          return SchemaFault{path + "[" + std::to_string(i) + "]", false,
                             "given twice in the list"};
        }
      }
    }
    return std::nullopt;
  }

  std::optional<SchemaFault> check_object(const json& schema, const json& value,
                                          const std::string& path) const {
    if (schema.contains("required")) {
      // A missing member has no place of its own, so the fault carries the path of the object that
      // lacks it.
      for (const json& name : schema["required"]) {
        if (!value.contains(name.get<std::string>())) {
          return SchemaFault{path, false, "needs '" + name.get<std::string>() + "'"};
        }
      }
    }
    for (const auto& [key, member] : value.items()) {
      const std::string at = path + "." + key;
      bool described = false;
      if (schema.contains("properties") && schema["properties"].contains(key)) {
        described = true;
        if (auto fault = check(schema["properties"][key], member, at)) return fault;
      }
      // Patterns are tried even when "properties" names the key, and the member must then meet
      // every schema that applies. The search is not anchored: a pattern without ^ and $ also
      // matches inside a longer key.
      if (schema.contains("patternProperties")) {
        for (const auto& [pattern, member_schema] : schema["patternProperties"].items()) {
          if (!std::regex_search(key, std::regex(pattern, std::regex::ECMAScript))) continue;
          described = true;
          if (auto fault = check(member_schema, member, at)) return fault;
        }
      }
      if (!described && schema.contains("additionalProperties")) {
        const json& others = schema["additionalProperties"];
        // False is handled here rather than by check, which would put the fault on the value as
        // "not allowed here"; this way it is placed on the key.
        if (others.is_boolean() && !others.get<bool>())
          return SchemaFault{at, true, "unknown field"};
        if (auto fault = check(others, member, at)) return fault;
      }
    }
    return std::nullopt;
  }

  // Needed only to look up "$ref". It is a reference, so the document must outlive the Checker.
  const json& root_;
};

}  // namespace

std::optional<SchemaFault> schema_fault(const json& root, const json& schema, const json& value) {
  return Checker(root).check(schema, value, "");
}

bool schema_keyword_known(std::string_view keyword) {
  return std::find(kKnown.begin(), kKnown.end(), keyword) != kKnown.end();
}

}  // namespace uncool::sim
