#include "support/program_on_sim.h"

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/sim/machine.h"
#include "uncool_pc/running/program_inspection.h"
#include "uncool_pc/transcript/byte_string.h"
#include "uncool_pc/transcript/call_runs.h"
#include "uncool_pc/transcript/transcript.h"

namespace uncool::testing {

namespace {

std::string bytes_of(const nlohmann::json& text) {
  return sim::bytes_from_text(text.get<std::string>()).value();
}

}  // namespace

SimRun run_on_sim(const sim::Scenario& scenario) {
  sim::SimMachine machine(scenario);
  SimRun run;
  run.exit_status = sim::run_and_inspect(machine, conversion_pass);
  run.transcript = sim::make_transcript(machine, run.exit_status);
  return run;
}

std::optional<std::string> SimRun::file(const std::string& dos_name) const {
  const nlohmann::json& files = transcript.at("files");
  auto found = files.find(sim::text_from_bytes(dos_name));
  if (found == files.end()) return std::nullopt;
  return bytes_of(*found);
}

std::string SimRun::stdout_bytes() const { return bytes_of(transcript.at("stdout")); }

std::string SimRun::screen_row(int row) const {
  return bytes_of(transcript.at("screen").at(static_cast<size_t>(row)));
}

std::vector<std::string> SimRun::dos_calls() const {
  return sim::expand_call_runs(transcript.at("dos_calls").get<std::vector<std::string>>());
}

}  // namespace uncool::testing
