#include "platform/host/process/signal_checked_services.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

#include "files/serial_options.h"
#include "files/serial_port.h"
#include "platform/fake_dos_process.h"
#include "platform/host/machine_hardware.h"
#include "platform/host/process/signals.h"

namespace uncool::host {
namespace {

// Thrown by the stand-in for the frame's end, which never returns.
struct ProgramEnded {
  int status;
};

class EndHook final : public platform::InterruptHandler {
 public:
  void on_interrupt(platform::InterruptRegisters& registers) override {
    throw ProgramEnded{registers.ax & 0xFF};
  }
};

// A port whose modem lines never come, as a line without a modem on it; the ending signal
// arrives while the open waits for them. A pseudo-terminal has no modem lines, which count as
// present, so the wait can only be held with a port like this.
class AbsentModemLines final : public platform::SerialPortHardware {
 public:
  static constexpr int kSignalAtReading = 2;

  platform::ClaimOutcome claim() override { return platform::ClaimOutcome::kClaimed; }
  void release() override {}
  void reset() override {}
  bool program(const platform::LineSettings&, platform::ModemControl) override { return true; }
  platform::ModemStatus modem_status() override {
    if (++readings == kSignalAtReading) ::raise(SIGTERM);
    return {false, false, false};
  }
  void transmit(uint8_t) override {}
  std::optional<platform::ReceivedByte> receive() override { return std::nullopt; }
  void deliver_received(size_t) override {}
  void wait_for_receive() override {}

  int readings = 0;
};

TEST(SignalCheckedSerialPort, ASignalDuringTheOpensModemWaitEndsTheProgramAtOnce) {
  HostSignals signals;
  testing::FakeProcess process;
  EndHook end;
  process.set_terminate_address(&end);
  AbsentModemLines lines;
  SignalCheckedSerialPort checked(lines, [&] { signals.end_program_on_signal(process); });
  HostMachineHardware hardware;
  SerialPort port(0, hardware, &checked);
  // The defaults require clear to send and data set ready for 1,000 ms: 21 readings.
  ASSERT_TRUE(port.program(SerialSettings{}));
  std::optional<int> status;
  try {
    port.wait_for_modem_status();
  } catch (const ProgramEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 128 + SIGTERM) << "the wait ran its course instead";
  EXPECT_EQ(lines.readings, AbsentModemLines::kSignalAtReading) << "no reading after the signal";
}

}  // namespace
}  // namespace uncool::host
