#include "platform/host/host_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

namespace uncool::host {
namespace {

// Only the terminate address matters to the signals.
class FakeProcess final : public platform::DosProcess {
 public:
  uint8_t dos_major_version() override { return 3; }
  platform::DosResult<uint16_t> resize_memory_block(uint16_t paragraphs) override {
    return platform::DosResult<uint16_t>::success(paragraphs);
  }
  std::span<const uint8_t> environment_block() override { return {}; }
  std::span<const uint8_t> command_tail() override { return {}; }
  void write_string(std::string_view) override {}
  platform::InterruptHandler* get_interrupt_vector(uint8_t) override { return nullptr; }
  void set_interrupt_vector(uint8_t, platform::InterruptHandler*) override {}
  void terminate_with_return_code(uint8_t) override {}
  void terminate() override {}
  platform::InterruptHandler* terminate_address() override { return terminate_address_; }
  void set_terminate_address(platform::InterruptHandler* handler) override {
    terminate_address_ = handler;
  }

 private:
  platform::InterruptHandler* terminate_address_ = nullptr;
};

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

TEST(HostSignalsTest, PipeIgnoredIgnoredOnesKeptAndEverythingPutBack) {
  struct sigaction before_pipe {};
  ::sigaction(SIGPIPE, nullptr, &before_pipe);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before_hangup {};
  ::sigaction(SIGHUP, &ignore, &before_hangup);
  {
    HostSignals signals;
    ::raise(SIGPIPE);  // would end the test program by default
    ::raise(SIGHUP);   // ignored when the signals were taken: stays so
    EXPECT_EQ(signals.recorded(), 0);
  }
  struct sigaction after {};
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_pipe.sa_handler);
  ::sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  ::sigaction(SIGHUP, &before_hangup, nullptr);
}

}  // namespace
}  // namespace uncool::host
