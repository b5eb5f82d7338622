#include "uncool_pc/scenario/dos_name_fault.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/sim/dos/path.h"

namespace uncool::sim {
namespace {

// A fault is told exactly for the names the simulated DOS refuses (or that name no file), over
// every name of up to four characters from those that matter to the rules.
TEST(DosNameFault, ToldForExactlyTheNamesDosRefuses) {
  constexpr std::string_view kAlphabet =
      "A.\\/:; *?\x01"
      "D";
  std::string name;
  size_t checked = 0;
  const auto check = [&](const auto& self, size_t length) -> void {
    if (name.size() == length) {
      const DosPath path = parse_dos_path(name);
      const bool refused = !path.valid() || path.components.empty();
      EXPECT_EQ(!dos_name_fault(name).empty(), refused)
          << "\"" << name << "\": " << dos_name_fault(name);
      ++checked;
      return;
    }
    for (char c : kAlphabet) {
      name.push_back(c);
      self(self, length);
      name.pop_back();
    }
  };
  for (size_t length = 0; length <= 4; ++length) check(check, length);
  for (const char* longer : {"LONGNAMES.TXT", "SUB\\VERYLONG.EXTENSION", "A:\\SUB\\..\\T.TXT",
                             "        .TXT", "T*\\X", "*.*", "SUB\\..\\..\\T"}) {
    name = longer;
    check(check, name.size());
  }
  EXPECT_GT(checked, 10000u);
}

}  // namespace
}  // namespace uncool::sim
