// Any bytes as a scenario file: uncool-pc's reader and run give a transcript, or a one-line
// message that says what is wrong (naming the field when a field is wrong), never a crash.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/sim/pc/machine_halt.h"
#include "uncool_pc/running/scenario_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using uncool::fuzzing::check;
  namespace sim = uncool::sim;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sim::ScenarioOutcome outcome = sim::run_scenario_text(text);
  check(outcome.message.find('\n') == std::string::npos, "the message is one line");
  if (outcome.status == sim::kInvalidScenarioStatus) {
    check(outcome.output.empty(), "an invalid scenario has no transcript");
    check(outcome.message.starts_with("uncool-pc: <stdin>:"), "the message names the file");
    // Valid JSON that is no valid scenario: the message names the place and the field, or says
    // the whole document is not an object. (The library takes a NUL byte for the end of the text,
    // so it accepts what the reader refuses as no JSON.)
    if (text.find('\0') == std::string_view::npos && nlohmann::json::accept(text)) {
      check(outcome.message.find(": field '") != std::string::npos ||
                outcome.message.ends_with(": expected a JSON object"),
            "the message names the field");
    }
    return 0;
  }
  check(outcome.status == 0 || outcome.status == sim::kHaltedStatus,
        "a valid scenario runs to its end or to a wait for ever");
  check(outcome.status == 0 ? outcome.message.empty() : !outcome.message.empty(),
        "only a wait for ever says why on standard error");
  const nlohmann::json transcript = nlohmann::json::parse(outcome.output, nullptr, false);
  check(transcript.is_object(), "the transcript is one JSON object");
  for (const char c : outcome.output) {
    check(static_cast<unsigned char>(c) < 0x80, "the transcript is plain ASCII");
  }
  return 0;
}
