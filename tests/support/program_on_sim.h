#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/sim/scenario.h"

namespace uncool::testing {

// The whole program run on a simulated PC: its exit status and the machine's transcript.
struct SimRun {
  int exit_status = 0;
  nlohmann::json transcript;

  // A file of the disk after the run, as bytes; nothing when it is not there.
  std::optional<std::string> file(const std::string& dos_name) const;
  std::string stdout_bytes() const;
  // A row of the visible page (from 0), trailing blanks cut.
  std::string screen_row(int row) const;
  // Every DOS call, in order, each run the transcript writes once read back call by call.
  std::vector<std::string> dos_calls() const;
};

SimRun run_on_sim(const sim::Scenario& scenario);

}  // namespace uncool::testing
