#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace uncool::sim {

// What a value does not meet of a schema: where (a path below the value, ".name" and "[1]" as a
// scenario's fields are named, "" for the value itself), whether the fault is the member's key,
// and what is wrong, in the reader's words ("expected a whole number from 0 to 255").
struct SchemaFault {
  std::string path;
  bool in_key = false;
  std::string what;
};

// The first fault of `value` against `schema`, a part of the JSON Schema (draft 2020-12) `root`;
// nothing when it validates. It knows the keywords that schema_keywords_known() lists, which are
// the ones the transcript's schema uses: its reading of them is a validator's.
std::optional<SchemaFault> schema_fault(const nlohmann::ordered_json& root,
                                        const nlohmann::ordered_json& schema,
                                        const nlohmann::ordered_json& value);

// Whether schema_fault knows a keyword ("type", "$ref"); annotations such as "description" count.
bool schema_keyword_known(std::string_view keyword);

}  // namespace uncool::sim
