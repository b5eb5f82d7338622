#include "uncool_pc/transcript/call_runs.h"

#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace uncool::sim {
namespace {

constexpr std::string_view kCountMark = " x";

// Where the " xN" of an entry begins, or npos when the entry ends in no count.
size_t count_mark_position(std::string_view entry) {
  const size_t digits = entry.find_last_not_of("0123456789");
  if (digits == std::string_view::npos || digits + 1 == entry.size()) return std::string_view::npos;
  if (digits + 1 < kCountMark.size()) return std::string_view::npos;
  const size_t mark = digits + 1 - kCountMark.size();
  return entry.substr(mark, kCountMark.size()) == kCountMark ? mark : std::string_view::npos;
}

}  // namespace

std::vector<std::string> collapse_call_runs(const std::vector<std::string>& calls) {
  std::vector<std::string> written;
  for (size_t first = 0; first < calls.size();) {
    size_t end = first + 1;
    while (end < calls.size() && calls[end] == calls[first]) ++end;
    const size_t count = end - first;
    std::string entry = calls[first];
    if (count > 1 || count_mark_position(entry) != std::string::npos) {
      entry += std::string(kCountMark) + std::to_string(count);
    }
    written.push_back(std::move(entry));
    first = end;
  }
  return written;
}

std::vector<std::string> expand_call_runs(const std::vector<std::string>& written) {
  std::vector<std::string> calls;
  for (const std::string& entry : written) {
    const size_t mark = count_mark_position(entry);
    if (mark == std::string::npos) {
      calls.push_back(entry);
      continue;
    }
    const std::string call = entry.substr(0, mark);
    // Read into a size_t as such, so that a count it cannot hold (above 4 GiB on a 32-bit
    // machine) is refused there as on a 64-bit one instead of wrapping.
    const std::string_view digits = std::string_view(entry).substr(mark + kCountMark.size());
    size_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
      throw std::out_of_range("call count out of range: " + entry);
    }
    calls.insert(calls.end(), count, call);
  }
  return calls;
}

}  // namespace uncool::sim
