// The fields about the scenario file itself, read by editors and by --check, not by the run:
// the schema it names, what its run is expected to give, its description and comment.
#include "uncool_pc/scenario/json_schema_check.h"
#include "uncool_pc/scenario/scenario_fields.h"
#include "uncool_pc/transcript/transcript_schema.h"

namespace uncool::sim::scenario_fields {

void check_expectation(const Field& field) {
  if (!field.value().is_object()) field.fail("expected an object of the transcript's fields");
  // Read once for the whole process: a check of many scenarios holds each to it.
  static const json schema = json::parse(transcript_schema_text());
  const json& expectation = schema.at("$defs").at("expectation");
  // Member by member, so that the fault's path begins with its key, whatever the key holds.
  for (const auto& [key, value] : field.value().items()) {
    json alone = json::object();
    alone[key] = value;
    if (const auto fault = schema_fault(schema, expectation, alone)) {
      // Below the whole text of an expectation's own file, the path begins at the member's key.
      const std::string path = field.name().empty() && fault->path.starts_with('.')
                                   ? fault->path.substr(1)
                                   : field.name() + fault->path;
      const Field at(value, path);
      if (fault->in_key) at.fail_key(fault->what);
      at.fail(fault->what);
    }
  }
}

void read_document_fields(const Field& scenario) {
  if (scenario.has("$schema") && !scenario.value().at("$schema").is_string()) {
    scenario.member("$schema").fail("expected a string");
  }
  if (scenario.has("expect")) check_expectation(scenario.member("expect"));
  if (scenario.has("description")) scenario.member("description").bytes();
  if (scenario.has("comment")) scenario.member("comment").bytes();
}

}  // namespace uncool::sim::scenario_fields
