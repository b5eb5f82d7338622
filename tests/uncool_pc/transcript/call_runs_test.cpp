#include "uncool_pc/transcript/call_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace uncool::sim {
namespace {

using Calls = std::vector<std::string>;

Calls repeated(int count, const std::string& call) {
  return Calls(static_cast<size_t>(count), call);
}

Calls joined(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each list of calls as the transcript writes it, and read back from that to the same calls.
TEST(CallRuns, WritesEachRunOnceWithItsCountAndReadsItBackExactly) {
  struct Case {
    const char* name;
    Calls calls;
    Calls written;
  };
  const Case cases[] = {
      {"no calls", {}, {}},
      {"calls that differ stay as they are",
       {"open T", "read 128 -> 4", "read 128 -> 0", "close"},
       {"open T", "read 128 -> 4", "read 128 -> 0", "close"}},
      {"a run of two", {"write 2 -> 2", "write 2 -> 2"}, {"write 2 -> 2 x2"}},
      {"runs between others, and the same call again after another",
       joined({{"open T"}, repeated(8192, "read 128 -> 128"), repeated(3, "write 2 -> 2"),
               {"read 128 -> 128"}, {"close"}}),
       {"open T", "read 128 -> 128 x8192", "write 2 -> 2 x3", "read 128 -> 128", "close"}},
      {"a call whose own text ends in a count mark is marked once",
       {"open T x2", "open T x2", "open U x7"},
       {"open T x2 x2", "open U x7 x1"}},
      {"a text that merely looks near a count mark",
       {"open Tx2", "open T x", "open T x2a", " x3"},
       {"open Tx2", "open T x", "open T x2a", " x3 x1"}},
      {"an empty call", {"", "", "x"}, {" x2", "x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collapse_call_runs(c.calls), c.written) << c.name;
    EXPECT_EQ(expand_call_runs(c.written), c.calls) << c.name;
  }
}

// A count one past what a size_t holds (above 4 GiB on a 32-bit machine) is refused, not wrapped
// to a small one.
TEST(CallRuns, ACountNoSizeHoldsIsRefused) {
  const std::string largest = std::to_string(SIZE_MAX);
  // Both 2^32 - 1 and 2^64 - 1 end in 5, so one past it only changes the last digit.
  const std::string past_largest = largest.substr(0, largest.size() - 1) + "6";
  EXPECT_THROW(expand_call_runs({"read 128 -> 128 x" + past_largest}), std::out_of_range);
  EXPECT_THROW(expand_call_runs({"close x" + largest + "0"}), std::out_of_range);
  EXPECT_THROW(expand_call_runs({"close x99999999999999999999999"}), std::out_of_range);
}

}  // namespace
}  // namespace uncool::sim
