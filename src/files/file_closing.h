#pragma once

#include "files/file_context.h"

namespace uncool {

enum class CloseFailures { kRaise, kIgnore };

// Closes every entry, the earliest opened first; output files are first cut at their current
// position. Every entry is removed whatever happens. With kRaise the first failure is raised once
// all are closed; with kIgnore (the end of the program) nothing is reported.
void close_all_files(FileContext& files, CloseFailures failures = CloseFailures::kRaise);

}  // namespace uncool
