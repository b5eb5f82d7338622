#pragma once

#include <string>

namespace uncool::sim {

// The bytes of a scenario, or why they cannot be had.
struct ScenarioSource {
  bool read = false;
  std::string text;    // read
  std::string reason;  // not read: the system's word for it, "No such file or directory"
};

// Reads the whole scenario from the file at the path, or from standard input for "-".
ScenarioSource read_scenario_source(const std::string& path);

}  // namespace uncool::sim
