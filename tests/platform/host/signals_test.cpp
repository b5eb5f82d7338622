#include "platform/host/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

#include "platform/fake_dos_process.h"

namespace uncool::host {
namespace {

using testing::FakeProcess;

// Stands for the frame's end: notes the AL it was entered with.
class EndHook final : public platform::InterruptHandler {
 public:
  void on_interrupt(platform::InterruptRegisters& registers) override {
    ++calls;
    status = registers.ax & 0xFF;
  }
  int calls = 0;
  std::optional<int> status;
};

TEST(HostSignalsTest, ASignalIsOnlyRecordedUntilTheHostEndsTheProgramOnItOnce) {
  HostSignals signals;
  FakeProcess process;
  EndHook hook;
  EXPECT_EQ(signals.exit_status(7), 7) << "no signal: the program's own status";

  ::raise(SIGTERM);
  EXPECT_EQ(signals.recorded(), SIGTERM);
  signals.end_program_on_signal(process);
  EXPECT_EQ(hook.calls, 0) << "no program code at the terminate address yet";

  process.set_terminate_address(&hook);
  ::raise(SIGINT);  // a later one changes nothing
  signals.end_program_on_signal(process);
  signals.end_program_on_signal(process);  // the end's own calls go on
  EXPECT_EQ(hook.calls, 1);
  EXPECT_EQ(hook.status, 128 + SIGTERM);
  EXPECT_EQ(signals.exit_status(0), 128 + SIGTERM);
}

TEST(HostSignalsTest, PipeAndFileSizeIgnoredIgnoredOnesKeptAndEverythingPutBack) {
  struct sigaction before_pipe {};
  ::sigaction(SIGPIPE, nullptr, &before_pipe);
  struct sigaction before_file_size {};
  ::sigaction(SIGXFSZ, nullptr, &before_file_size);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before_hangup {};
  ::sigaction(SIGHUP, &ignore, &before_hangup);
  {
    HostSignals signals;
    ::raise(SIGPIPE);  // would end the test program by default
    ::raise(SIGXFSZ);  // so would this
    ::raise(SIGHUP);   // ignored when the signals were taken: stays so
    EXPECT_EQ(signals.recorded(), 0);
  }
  struct sigaction after {};
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_pipe.sa_handler);
  ::sigaction(SIGXFSZ, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_file_size.sa_handler);
  ::sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  ::sigaction(SIGHUP, &before_hangup, nullptr);
}

// Once the program ends on a signal, the ending signals stay caught to the exit; the rest go back.
TEST(HostSignalsTest, AfterAnEndingSignalTheEndingSignalsStayCaught) {
  struct sigaction before_pipe {};
  ::sigaction(SIGPIPE, nullptr, &before_pipe);
  {
    HostSignals signals;
    ::raise(SIGQUIT);
    EXPECT_EQ(signals.exit_status(0), 128 + SIGQUIT);
  }
  for (int signal_number : HostSignals::kEnding) {
    struct sigaction now {};
    ::sigaction(signal_number, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << "signal " << signal_number;
  }
  ::raise(SIGTERM);  // only recorded, after the first
  struct sigaction after {};
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_pipe.sa_handler);
}

}  // namespace
}  // namespace uncool::host
