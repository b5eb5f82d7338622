#include "platform/host/process/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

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

// A terminal refused in the background: counts the looks for the foreground, and has a signal
// come on the look given.
class BackgroundTerminal final : public HeldTerminal {
 public:
  void give_back() override {}
  void take_again() override {}
  bool awaits_foreground() const override { return awaiting; }
  void take_if_foreground() override {
    ++looks;
    if (looks == signal_on_look) ::raise(SIGTERM);
  }
  bool awaiting = true;
  int looks = 0;
  int signal_on_look = 0;
};

// A running job that "fg" brings to the foreground gets no signal: a wait that nothing else
// ends must still wake to look for it, once a tick, and the file calls must be told to look no
// more often than that. Once taken, the looks stop.
TEST(HostSignalsTest, AWaitLooksForTheForegroundEachTickWhileTheTerminalAwaitsIt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);  // never written: a wait for it ends only on a signal
  {
    HostSignals signals;
    BackgroundTerminal terminal;
    signals.watch_foreground(terminal);
    terminal.signal_on_look = 3;
    EXPECT_FALSE(signals.wait_until_ready(ends[0], POLLIN)) << "the signal did not end the wait";
    EXPECT_EQ(terminal.looks, 3);

    EXPECT_FALSE(signals.foreground_look_due()) << "looked at less than a tick ago";
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs + 10));
    EXPECT_TRUE(signals.foreground_look_due());
    EXPECT_FALSE(signals.foreground_look_due()) << "twice in one tick";
    terminal.awaiting = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs + 10));
    EXPECT_FALSE(signals.foreground_look_due()) << "looked for once taken";
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace uncool::host
