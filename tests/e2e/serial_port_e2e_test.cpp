// The built program reading "COM1:" from a pseudo-terminal that the test makes and plays the
// peer of. UNCOOL_COM1 names that terminal, or a missing path or a file; UNCOOL_COM2 always a
// missing path. No run can reach a real serial device.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/descriptor_limit.h"
#include "support/host_test_files.h"
#include "support/pseudo_terminal.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::PseudoTerminal;
using host::testing::read_file;
using host::testing::same_settings;
using host::testing::TemporaryDirectory;
using testing::kMissingPort;
using testing::ProcessRun;
using testing::UncoolProcess;

// Longer than any run here needs; a run still going then has hung.
constexpr auto kDeadline = std::chrono::seconds(20);

// "COM1:" is the device named, "COM2:" the missing path that every run has unless told.
testing::ProcessOptions with_com1(const std::string& device) {
  testing::ProcessOptions options;
  options.environment = {"UNCOOL_COM1=" + device};
  options.deadline = kDeadline;
  return options;
}

// Each run in a fresh directory of its own.
class SerialPortEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directory_.made()); }

  ProcessRun run_on(const std::string& argument, const std::string& device) const {
    return testing::run_uncool(directory_.path(), {argument}, with_com1(device));
  }

  TemporaryDirectory directory_;
};

TEST_F(SerialPortEndToEnd, ConvertsThePairsThePeerSent) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  const termios before = pty->slave_settings();
  // Sent before the program starts: the device holds them when the port opens. The comment,
  // the three-letter line and the byte above 127 go through like those of a disk table.
  ASSERT_TRUE(pty->send("// pairs\rab\rQz\rabc\r\xE9x\r"));
  ASSERT_TRUE(pty->wait_until_held());
  const ProcessRun run = run_on("COM1:9600,N,8,1", pty->slave_name());
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(read_file(directory_ / "uncool.ltr"), "ba\r\nzQ\r\nx\xE9\r\n");
  EXPECT_TRUE(same_settings(pty->slave_settings(), before)) << "the terminal is put back";
  EXPECT_EQ(pty->received(), "") << "the program sends nothing";
}

TEST_F(SerialPortEndToEnd, TakesBytesThatArriveWhileItWaits) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  // A line without its end: the program reads 'ab' and waits for the rest.
  ASSERT_TRUE(pty->send("ab"));
  ASSERT_TRUE(pty->wait_until_held());
  UncoolProcess program(directory_.path(), {"COM1:9600,N,8,1"}, with_com1(pty->slave_name()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.running()) << "it waits for the line's end";
  ASSERT_TRUE(pty->send("\r"));
  const ProcessRun run = program.finish();
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(read_file(directory_ / "uncool.ltr"), "ba\r\n");
}

// What the device holds when the port opens came without the terminal's marks of receive
// errors: a pair 0xFF 0x00 is no error, a pair 0xFF 0xFF keeps both bytes.
TEST_F(SerialPortEndToEnd, TakesWhatTheDeviceHeldBeforeTheOpenAsItCame) {
  struct Case {
    const char* name;
    std::string held;
    std::string converted;
  };
  const Case cases[] = {
      {"pair_ff_00", std::string("\xFF\x00\r", 3), std::string("\x00\xFF\r\n", 4)},
      {"pair_ff_ff", "\xFF\xFF\r", "\xFF\xFF\r\n"},
      {"cr_lf_table", "ab\r\ncd\r\n", "ba\r\ndc\r\n"},
  };
  for (const Case& c : cases) {
    std::optional<PseudoTerminal> pty = PseudoTerminal::make();
    if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
    ASSERT_TRUE(pty->send(c.held)) << c.name;
    ASSERT_TRUE(pty->wait_until_holding(static_cast<int>(c.held.size()))) << c.name;
    std::filesystem::remove(directory_ / "uncool.ltr");
    const ProcessRun run = run_on("COM1:9600,N,8,1", pty->slave_name());
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.standard_error;
    EXPECT_EQ(read_file(directory_ / "uncool.ltr"), c.converted) << c.name;
  }
}

// A peer that ends its lines in CR LF, as this program's own output does: the line feeds are
// skipped, and the last one leaves nothing to wait for. The lines arrive once the program is
// reading the port, in one piece, so they come under the port's own settings.
TEST_F(SerialPortEndToEnd, ConvertsCrLfLinesThatArriveAfterTheOpen) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_TRUE(pty->send("ab"));
  ASSERT_TRUE(pty->wait_until_held());
  UncoolProcess program(directory_.path(), {"COM1:9600,N,8,1"}, with_com1(pty->slave_name()));
  ASSERT_TRUE(pty->wait_until_taken());
  ASSERT_TRUE(
      pty->send("\r\n// pairs\r\ncd\r\n\xFF"
                "e\r\n"));
  const ProcessRun run = program.finish();
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(read_file(directory_ / "uncool.ltr"), "ba\r\ndc\r\ne\xFF\r\n");
}

// Once the peer has gone no byte can come, and the reader sleeps instead of spinning; a signal
// still ends it, in order.
TEST_F(SerialPortEndToEnd, ASignalEndsTheWaitOfAPortWhosePeerHasGone) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_TRUE(pty->send("ab"));
  ASSERT_TRUE(pty->wait_until_held());
  UncoolProcess program(directory_.path(), {"COM1:9600,N,8,1"}, with_com1(pty->slave_name()));
  // Once the program has taken 'ab' it waits for the line's end; a hang-up before that could
  // drop the bytes still in the device, and the pass would end at once.
  ASSERT_TRUE(pty->wait_until_taken());
  pty->close_master();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(program.running()) << "it waits for the line's end";
  ::kill(program.pid(), SIGTERM);
  const ProcessRun run = program.finish();
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.standard_error;
  EXPECT_EQ(read_file(directory_ / "uncool.ltr"), "");
}

TEST_F(SerialPortEndToEnd, APortThatIsNoTerminalIsNotPresent) {
  host::testing::write_file(directory_ / "plain", "ab\r");
  struct Case {
    const char* name;
    std::string device;
  };
  const Case cases[] = {
      {"missing_device", kMissingPort},
      {"regular_file", directory_ / "plain"},
      {"character_device_that_is_no_terminal", "/dev/null"},
  };
  for (const Case& c : cases) {
    const ProcessRun run = run_on("COM1:", c.device);
    EXPECT_EQ(run.status, 68) << c.name;
    EXPECT_EQ(testing::first_line(run.standard_error), "Error 68  at pgm-ctr: 38 \n") << c.name;
    EXPECT_FALSE(std::filesystem::exists(directory_ / "uncool.ltr")) << c.name;
  }
  const ProcessRun second = run_on("COM2:", kMissingPort);
  EXPECT_EQ(second.status, 68);
}

// A device left cooked has edited what it received before the port opened, each CR made an LF:
// what it holds has no line end, and a CR right after one of its LFs is part of the line, so a
// table sent then is one line still being received, waited for until a signal ends the run. What
// arrives after the open comes under the port's own raw settings. The settings found are put
// back either way.
TEST_F(SerialPortEndToEnd, WhatACookedDeviceHeldIsOneLineStillBeingReceived) {
  struct Case {
    const char* name;
    std::string held;  // as the peer sent it, before the open
    std::string sent_after_the_open;
    bool waits;  // still waiting then, and ended by SIGTERM
    int status;
    std::string converted;
  };
  const Case cases[] = {
      {"a_table_waits_until_a_signal", "ab\r\ncd\r\n", "", true, 128 + SIGTERM, ""},
      {"a_cr_after_its_lf_is_part_of_the_line", "ab\r\ncd\r\n", "\r", true, 128 + SIGTERM, ""},
      // The CR held arrived as an LF: with 'x' it makes a pair.
      {"a_held_cr_is_an_lf", "\r", "x\r", false, 0, "x\n\r\n"},
  };
  for (const Case& c : cases) {
    std::optional<PseudoTerminal> pty = PseudoTerminal::make(PseudoTerminal::Line::kCooked);
    if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
    const termios before = pty->slave_settings();
    ASSERT_TRUE(pty->send(c.held)) << c.name;
    ASSERT_TRUE(pty->wait_until_holding(static_cast<int>(c.held.size()))) << c.name;
    std::filesystem::remove(directory_ / "uncool.ltr");
    UncoolProcess program(directory_.path(), {"COM1:9600,N,8,1"}, with_com1(pty->slave_name()));
    ASSERT_TRUE(pty->wait_until_taken()) << c.name;
    if (!c.sent_after_the_open.empty()) {
      ASSERT_TRUE(pty->send(c.sent_after_the_open)) << c.name;
    }
    if (c.waits) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_TRUE(program.running()) << c.name << ": it waits for the line's end";
      ::kill(program.pid(), SIGTERM);
    }
    const ProcessRun run = program.finish();
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.standard_error;
    EXPECT_EQ(read_file(directory_ / "uncool.ltr"), c.converted) << c.name;
    EXPECT_TRUE(same_settings(pty->slave_settings(), before)) << c.name << ": put back";
  }
}

// The device is there; the program has no descriptor left to open it with (only its standard
// streams), which is no handle left, not a missing port.
TEST_F(SerialPortEndToEnd, NoDescriptorLeftForThePortIsNoHandleLeft) {
  if (const auto why = testing::no_free_descriptor_unsupported()) GTEST_SKIP() << *why;
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  const termios before = pty->slave_settings();
  ASSERT_TRUE(pty->send("ab\r"));
  testing::ProcessOptions options = with_com1(pty->slave_name());
  options.descriptor_limit = 3;
  const ProcessRun run = testing::run_uncool(directory_.path(), {"COM1:9600,N,8,1"}, options);
  if (const auto why = testing::not_loaded(run)) GTEST_SKIP() << *why;
  EXPECT_EQ(run.status, 67);
  EXPECT_EQ(testing::first_line(run.standard_error), "Error 67  at pgm-ctr: 38 \n");
  EXPECT_FALSE(std::filesystem::exists(directory_ / "uncool.ltr"));
  EXPECT_TRUE(same_settings(pty->slave_settings(), before));
}

TEST_F(SerialPortEndToEnd, AFaultyOptionListLeavesTheTerminalAsItWas) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  const termios before = pty->slave_settings();
  ASSERT_TRUE(pty->send("ab\r"));
  const ProcessRun run = run_on("COM1:9600,X", pty->slave_name());
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(testing::first_line(run.standard_error), "Error 64  at pgm-ctr: 38 \n");
  EXPECT_TRUE(same_settings(pty->slave_settings(), before));
}

}  // namespace
}  // namespace uncool
