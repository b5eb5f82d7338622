#include "platform/host/machine_hardware.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/host/process/signals.h"

namespace uncool::host {
namespace {

// The serial open waits a tick between two readings of the modem lines: once an ending signal
// has been recorded, that wait must not hold the program any longer.
TEST(HostMachineHardware, ARecordedSignalCutsTheWaitForATickShort) {
  HostMachineHardware hardware;
  HostSignals signals;
  const uint32_t before = hardware.tick_count();
  hardware.wait_for_tick();
  EXPECT_NE(hardware.tick_count(), before) << "without a signal the wait lasts until the tick";

  ::raise(SIGINT);
  constexpr uint32_t kWaits = 10;
  const uint32_t start = hardware.tick_count();
  for (uint32_t wait = 0; wait < kWaits; ++wait) hardware.wait_for_tick();
  // Waits that each lasted a tick would have moved the count by ten.
  EXPECT_LT(hardware.tick_count() - start, kWaits);
}

}  // namespace
}  // namespace uncool::host
