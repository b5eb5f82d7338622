#include "frame/start_up_checks.h"

#include <algorithm>

#include "strings/string_space.h"

namespace uncool {

namespace {

constexpr uint16_t kLargestRequest = 0xFFFF;  // paragraphs: fails, and DOS says what it can give
constexpr int32_t kParagraphBytes = 16;

// The block's size in bytes once it has been made as large as DOS allows, or nullopt.
std::optional<int32_t> grow_memory_block(platform::DosProcess& process) {
  auto first = process.resize_memory_block(kLargestRequest);
  uint16_t paragraphs = kLargestRequest;
  if (first.failed) {
    paragraphs = first.value;
    if (process.resize_memory_block(paragraphs).failed) return std::nullopt;
  }
  return int32_t{paragraphs} * kParagraphBytes;
}

}  // namespace

StartUpOutcome run_start_up_checks(RunTime& run_time) {
  StartUpOutcome outcome;
  if (run_time.profile.dos_major_version < 2) {
    outcome.failure = {StartUpCheck::kDosVersion, "Requires DOS #2.XX/3.XX"};
    return outcome;
  }
  std::optional<int32_t> block_bytes = grow_memory_block(run_time.machine.process);
  if (!block_bytes || *block_bytes < kFixedPartBytes) {
    outcome.failure = {StartUpCheck::kMemory, "Program too big to fit in memory"};
    return outcome;
  }
  if (!run_time.profile.coprocessor_present) {
    outcome.failure = {StartUpCheck::kCoprocessor, "Missing numeric co-processor"};
    return outcome;
  }
  outcome.string_space_capacity =
      std::min(*block_bytes - kStringSpaceOffset, StringSpace::kMaxCapacity);
  return outcome;
}

}  // namespace uncool
