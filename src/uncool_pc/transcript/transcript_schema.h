#pragma once

#include <string_view>

namespace uncool::sim {

// The text of docs/transcript.schema.json, the published form of the transcript, built in so
// that the reader holds an expectation to the very schema an editor is given.
std::string_view transcript_schema_text();

}  // namespace uncool::sim
