#include "files/device_table.h"

#include <gtest/gtest.h>

namespace uncool {
namespace {

TEST(DeviceForName, LooksAtTheFirstFiveCharacters) {
  struct Case {
    const char* name;
    std::optional<Device> device;
  };
  const Case cases[] = {
      {"KYBD:", Device::kKeyboard},
      {"SCRN:", Device::kScreen},
      {"NULL:", Device::kNull},
      {"LPT3:", Device::kPrinter3},
      {"COM1:", Device::kSerial1},
      {"COM2:9600,N,8,1", Device::kSerial2},  // the option list follows the colon
      {"KYBD", std::nullopt},                 // no colon: a disk file
      {"LPT4:", std::nullopt},
      {"C:\\KYBD:", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(device_for_name(c.name), c.device) << c.name;
}

TEST(DeviceWidth, IsThePrintersAndTheScreens) {
  EXPECT_EQ(device_width(Device::kPrinter1, 80), 80);
  EXPECT_EQ(device_width(Device::kScreen, 40), 40);
  EXPECT_EQ(device_width(Device::kKeyboard, 40), 255);
  EXPECT_EQ(device_width(Device::kDiskFile, 40), 255);
}

}  // namespace
}  // namespace uncool
