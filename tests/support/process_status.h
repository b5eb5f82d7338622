#pragma once

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <string>

namespace uncool::testing {

// Why a test that reads /proc (as the two below do) or names a file under it (/dev/stdin
// included, a link into it) cannot run here, or nothing: a minimal root may have none mounted.
inline std::optional<std::string> proc_missing() {
  std::ifstream own("/proc/self/stat");
  if (own) return std::nullopt;
  return "no /proc mounted here";
}

// The state letter of the process ('S' asleep, 'T' stopped, 'Z' once it has ended); '?' when gone.
inline char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '?';
}

// Whether the process has a handler of its own for the signal.
inline bool catches_signal(pid_t pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("SigCgt:")) continue;
    return (std::stoull(line.substr(line.find(':') + 1), nullptr, 16) >> (signal_number - 1)) & 1;
  }
  return false;
}

}  // namespace uncool::testing
