#include "frame/environment_flag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uncool {
namespace {

// An environment block: each entry ended by NUL, the list by an empty entry.
std::vector<uint8_t> block_of(const std::vector<std::string>& entries) {
  std::vector<uint8_t> block;
  for (const std::string& entry : entries) {
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

struct Case {
  const char* name;
  std::vector<std::string> environment;
  const char* asked;
  Flag expected;
};

const Case kCases[] = {
    {"no", {"87=N"}, "87", Flag::kNo},
    {"yes_lower_case_value", {"87=y"}, "87", Flag::kYes},
    {"true_and_false", {"HERC=t", "VGA=F"}, "VGA", Flag::kNo},
    {"value_judged_by_first_byte", {"87=Yesterday"}, "87", Flag::kYes},
    {"unknown_value", {"87=maybe"}, "87", Flag::kNotGiven},
    {"empty_value", {"87="}, "87", Flag::kNotGiven},
    {"name_alone", {"87"}, "87", Flag::kNotGiven},
    {"blank_separates_value", {"87 N"}, "87", Flag::kNo},
    {"names_are_case_sensitive", {"cgasnowchk=y"}, "CGASNOWCHK", Flag::kNotGiven},
    {"longer_name_is_not_a_match", {"870=N", "87=Y"}, "87", Flag::kYes},
    {"first_match_decides", {"87=N", "87=Y"}, "87", Flag::kNo},
    {"missing", {"PATH=C:\\"}, "87", Flag::kNotGiven},
    {"asked_name_ends_at_equals", {"87=N"}, "87=whatever", Flag::kNo},
    {"empty_environment", {}, "87", Flag::kNotGiven},
};

TEST(ReadEnvironmentFlag, ReadsTheFirstMatchingEntry) {
  for (const Case& c : kCases) {
    EXPECT_EQ(read_environment_flag(block_of(c.environment), c.asked), c.expected) << c.name;
  }
}

TEST(ReadEnvironmentFlag, StopsAtTheEmptyEntry) {
  std::vector<uint8_t> block = block_of({"PATH=C:\\"});
  const std::string after = "87=N";
  block.insert(block.end(), after.begin(), after.end());  // past the end of the list
  block.push_back(0);
  EXPECT_EQ(read_environment_flag(block, "87"), Flag::kNotGiven);
}

}  // namespace
}  // namespace uncool
