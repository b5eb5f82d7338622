#include "files/system_service.h"

#include <gtest/gtest.h>

namespace uncool {
namespace {

using platform::DosResult;

TEST(SystemErrorNumber, MapsEveryCode) {
  struct Case {
    uint16_t code;
    int16_t number;
  };
  const Case cases[] = {{2, 53}, {3, 76}, {4, 67}, {5, 75},  {8, 7},  {15, 53}, {16, 75},
                        {17, 74}, {18, 53}, {0, 51}, {1, 51}, {6, 51}, {7, 51}, {9, 51},
                        {14, 51}, {19, 51}, {31, 51}, {83, 51}};
  for (const Case& c : cases) EXPECT_EQ(system_error_number(c.code), c.number) << "code " << c.code;
}

TEST(HardwareErrorNumber, MapsTheLowFourBits) {
  const int16_t expected[16] = {70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
  for (uint8_t code = 0; code < 16; ++code) {
    EXPECT_EQ(hardware_error_number(code), expected[code]) << "code " << int{code};
    EXPECT_EQ(hardware_error_number(static_cast<uint8_t>(code | 0xF0)), expected[code])
        << "code " << int{code} << " with high bits";
  }
}

// A DOS call that delivers a hardware error through the hook the way DOS does, then answers.
DosResult<uint16_t> call_with_hardware_error(HardwareErrorHook& hook, uint8_t code,
                                             DosResult<uint16_t> answer) {
  platform::InterruptRegisters registers;
  registers.di = code;
  registers.ax = 0x1234;
  hook.on_interrupt(registers);
  EXPECT_EQ(registers.ax & 0xFF, 0) << "the hook answers ignore";
  return answer;
}

TEST(CallSystemService, AHardwareErrorFailsEvenASuccessfulCall) {
  HardwareErrorHook hook;
  auto outcome = call_system_service(hook, [&] {
    return call_with_hardware_error(hook, 2, DosResult<uint16_t>::success(128));
  });
  EXPECT_EQ(outcome.error_number, 71);
}

TEST(CallSystemService, AHardwareErrorWinsOverTheSystemCode) {
  HardwareErrorHook hook;
  auto outcome = call_system_service(hook, [&] {
    return call_with_hardware_error(hook, 0, DosResult<uint16_t>::failure(5));
  });
  EXPECT_EQ(outcome.error_number, 70);
}

TEST(CallSystemService, ForgetsAHardwareErrorOfAnEarlierCall) {
  HardwareErrorHook hook;
  (void)call_system_service(hook, [&] {
    return call_with_hardware_error(hook, 11, DosResult<uint16_t>::success(0));
  });
  auto outcome = call_system_service(hook, [] { return DosResult<uint16_t>::success(4); });
  EXPECT_FALSE(outcome.failed());
  EXPECT_EQ(outcome.value, 4);
}

TEST(CallSystemService, MapsAReportedFailure) {
  HardwareErrorHook hook;
  auto outcome = call_system_service(hook, [] { return DosResult<uint16_t>::failure(3); });
  EXPECT_EQ(outcome.error_number, 76);
}

}  // namespace
}  // namespace uncool
