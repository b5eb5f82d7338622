#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/run_time.h"

namespace uncool {

// Code, data, stack and the first 48 bytes of the string space, counted from the program segment
// prefix: what the program's memory block must reach.
inline constexpr int32_t kFixedPartBytes = 35056;
// Where the string space begins, counted the same way.
inline constexpr int32_t kStringSpaceOffset = kFixedPartBytes - 48;

// The check that failed decides how the program ends: a DOS too old for the version check has no
// terminate with return code.
enum class StartUpCheck : uint8_t { kDosVersion, kMemory, kCoprocessor };

struct StartUpFailure {
  StartUpCheck check = StartUpCheck::kDosVersion;
  std::string_view message;
};

struct StartUpOutcome {
  std::optional<StartUpFailure> failure;  // the first check that failed
  int32_t string_space_capacity = 0;      // bytes the string space may take
};

// The three start-up checks in their order: DOS version, memory, coprocessor. The first that
// fails decides; the memory check resizes the program's block as far as DOS allows.
StartUpOutcome run_start_up_checks(RunTime& run_time);

}  // namespace uncool
