#include "frame/error_report.h"

#include <gtest/gtest.h>

namespace uncool {
namespace {

TEST(NumberText, HasTheSignPlaceAndATrailingBlank) {
  EXPECT_EQ(number_text(53), " 53 ");
  EXPECT_EQ(number_text(0), " 0 ");
  EXPECT_EQ(number_text(-5), "-5 ");
  EXPECT_EQ(number_text(32767), " 32767 ");
  EXPECT_EQ(number_text(-32768), "-32768 ");
}

}  // namespace
}  // namespace uncool
