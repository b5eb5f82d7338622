#include "frame/environment_flag.h"

#include <algorithm>

namespace uncool {

Flag read_environment_flag(std::span<const uint8_t> environment_block, std::string_view name) {
  using namespace std::string_view_literals;
  name = name.substr(0, name.find_first_of("\0= "sv));
  size_t at = 0;
  while (at < environment_block.size() && environment_block[at] != 0) {
    auto rest = environment_block.subspan(at);
    auto nul = std::find(rest.begin(), rest.end(), uint8_t{0});
    std::span<const uint8_t> entry(rest.begin(), nul);
    at += entry.size() + 1;

    if (entry.size() < name.size() ||
        !std::equal(name.begin(), name.end(), entry.begin(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
      continue;
    }
    if (entry.size() == name.size()) return Flag::kNotGiven;  // followed by the NUL: no value
    uint8_t after = entry[name.size()];
    if (after != '=' && after != ' ') continue;
    if (entry.size() == name.size() + 1) return Flag::kNotGiven;
    switch (entry[name.size() + 1]) {
      case 'Y':
      case 'y':
      case 'T':
      case 't':
        return Flag::kYes;
      case 'N':
      case 'n':
      case 'F':
      case 'f':
        return Flag::kNo;
      default:
        return Flag::kNotGiven;
    }
  }
  return Flag::kNotGiven;
}

}  // namespace uncool
