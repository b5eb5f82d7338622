// The host's serial port on a pseudo-terminal the test makes itself; never on a real device.
#include "platform/host/serial/port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/host_test_files.h"
#include "support/pseudo_terminal.h"

namespace uncool::host {
namespace {

using testing::PseudoTerminal;
using testing::same_settings;
using testing::TemporaryDirectory;

// Not zero, so that address() giving 0 for a missing device can be told from this port's own
// address.
constexpr uint16_t kAddress = 0x3F8;
constexpr uint8_t kVector = platform::vector::kSerialPort1;
// The first number is the divisor of 115200 that sets the speed: 115200 / 12 = 9600.
const platform::LineSettings k9600N81{12, 8, platform::Parity::kNone, 1};
constexpr platform::ClaimOutcome kClaimed = platform::ClaimOutcome::kClaimed;
constexpr platform::ClaimOutcome kAbsent = platform::ClaimOutcome::kAbsent;

// Stands in the port's vector as the driver's handler would: takes every byte announced.
class ReceiveRecorder final : public platform::InterruptHandler {
 public:
  // Keeps a reference only, so the port must outlive the recorder.
  explicit ReceiveRecorder(platform::SerialPortHardware& port) : port_(port) {}
  void on_interrupt(platform::InterruptRegisters&) override {
    ++interrupts;
    // Takes bytes until receive() has none left, so one interrupt may bring several bytes; the
    // tests therefore count interrupts apart from bytes.
    while (auto received = port_.receive()) {
      bytes += static_cast<char>(received->byte);
      const platform::LineErrors& e = received->errors;
      // A byte with several errors at once still counts as one.
      if (e.framing || e.break_received || e.parity || e.overrun) ++errors;
    }
  }
  std::string bytes;
  int interrupts = 0;
  int errors = 0;  // bytes received with any receive error

 private:
  platform::SerialPortHardware& port_;
};

// The order of the members matters. The port is built from the name of the pty and a reference to
// the vectors, and the recorder from the port, so each must stand after what it uses. They are
// destroyed in reverse, so the port can still put the settings back while the pseudo-terminal is
// open.
struct PortOnPty {
  PseudoTerminal pty;
  platform::InterruptVectors vectors;
  HostSerialPort port;
  ReceiveRecorder recorder;

  explicit PortOnPty(PseudoTerminal&& pair)
      : pty(std::move(pair)), port(pty.slave_name(), kAddress, kVector, vectors), recorder(port) {
    // The vectors now hold the recorder's address and the recorder refers to the port, so the
    // object must stay where it was built.
    vectors.set(kVector, &recorder);
  }
};

// Builds the port inside the returned optional with std::in_place; a moved or copied one would
// leave the vectors and the recorder pointing into the old object. Empty where no pseudo-terminal
// can be made, on which the tests skip.
std::optional<PortOnPty> port_on_pty() {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) return std::nullopt;
  return std::optional<PortOnPty>(std::in_place, std::move(*pty));
}

// The address is known without opening the device and is 0 where no character device stands under
// the name. A claim has to open it, so it can still fail on a port that has an address.
TEST(HostSerialPort, ItsAddressSaysWhetherTheDeviceIsThere) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  testing::write_file(directory / "plain", "ab\r");
  platform::InterruptVectors vectors;
  struct Case {
    const char* name;
    std::string device;
    uint16_t address;
    platform::ClaimOutcome claimed;
  };
  const Case cases[] = {
      {"missing", directory / "none", 0, kAbsent},
      {"regular_file", directory / "plain", 0, kAbsent},
      {"empty_name", "", 0, kAbsent},
      // A character device, but no terminal: only opening the port finds that out.
      {"null_device", "/dev/null", kAddress, kAbsent},
  };
  for (const Case& c : cases) {
    HostSerialPort port(c.device, kAddress, kVector, vectors);
    EXPECT_EQ(port.address(), c.address) << c.name;
    EXPECT_EQ(port.claim(), c.claimed) << c.name;
  }
  // Comes after the cases above, which need no pseudo-terminal and so are checked even where the
  // rest is skipped.
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  EXPECT_EQ(on->port.address(), kAddress);
  EXPECT_EQ(on->port.claim(), kClaimed);
}

TEST(HostSerialPort, BytesHeldBeforeTheOpenAreReceivedOnceProgrammed) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_TRUE(
      on->pty.send(std::string("\xFF"
                               "ab\r",
                               4)));
  // The bytes must be in the device before the claim opens it; one that came later would test the
  // other path, where the terminal marks its data.
  ASSERT_TRUE(on->pty.wait_until_held());
  ASSERT_EQ(on->port.claim(), kClaimed);
  // Room for 256 bytes, so the room cannot be why nothing is delivered here.
  on->port.deliver_received(256);
  EXPECT_EQ(on->recorder.bytes, "") << "no interrupt before the port is programmed";
  on->port.program(k9600N81, {true, true});
  on->port.deliver_received(256);
  EXPECT_EQ(on->recorder.bytes, std::string("\xFF"
                                            "ab\r",
                                            4))
      << "not flushed";
  // The recorder would empty the port in one interrupt if it could, so 4 interrupts for the 4
  // bytes FF, a, b, CR show that the port announces them one at a time.
  EXPECT_EQ(on->recorder.interrupts, 4) << "one interrupt per byte";
}

TEST(HostSerialPort, LetsInNoMoreThanTheRingHasRoomFor) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  on->port.program(k9600N81, {true, true});
  ASSERT_TRUE(on->pty.send("abcde"));
  ASSERT_TRUE(on->pty.wait_until_held());
  // The argument is the room left in the ring. Of the 5 bytes, room 2 lets in "ab", room 0
  // nothing, and room 256 the remaining "cde".
  on->port.deliver_received(2);
  EXPECT_EQ(on->recorder.bytes, "ab");
  on->port.deliver_received(0);
  EXPECT_EQ(on->recorder.bytes, "ab");
  on->port.deliver_received(256);
  EXPECT_EQ(on->recorder.bytes, "abcde") << "the rest stayed in the device";
}

// The bytes a device holds before the open came without the terminal's marks: each is received
// as it is, whatever it holds; what the peer sends after the open is marked, and its marks are
// read. Here the peer's byte 0xFF after the open.
TEST(HostSerialPort, BytesHeldBeforeTheOpenCarryNoMarks) {
  struct Case {
    const char* name;
    std::string held;
  };
  const Case cases[] = {
      {"pair_ff_00", std::string("\xFF\x00\r", 3)},
      {"pair_ff_ff", "\xFF\xFF\r"},
      {"cr_lf_table", "ab\r\ncd\r\n"},
      {"lone_ff_at_the_end", "ab\xFF"},
  };
  for (const Case& c : cases) {
    std::optional<PortOnPty> on = port_on_pty();
    if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
    ASSERT_TRUE(on->pty.send(c.held)) << c.name;
    // Waits for the exact count: FF FF held before the open is 2 bytes, not the 4 that doubling
    // would make of it.
    ASSERT_TRUE(on->pty.wait_until_holding(static_cast<int>(c.held.size()))) << c.name;
    ASSERT_EQ(on->port.claim(), kClaimed) << c.name;
    ASSERT_TRUE(on->port.program(k9600N81, {true, true})) << c.name;
    on->port.deliver_received(256);
    // Read as marks, FF 00 CR would be a single CR with a framing error, FF FF a single FF, and
    // the FF after "ab" would be kept back to wait for its second half.
    EXPECT_EQ(on->recorder.bytes, c.held) << c.name << ": each held byte at once";
    ASSERT_TRUE(on->pty.send("\xFF")) << c.name;
    // One byte was sent, but the programmed terminal holds FF FF for it, which the port must turn
    // back into one FF.
    ASSERT_TRUE(on->pty.wait_until_holding(2)) << c.name << ": the terminal doubles it";
    on->port.deliver_received(256);
    EXPECT_EQ(on->recorder.bytes, c.held + "\xFF") << c.name;
    EXPECT_EQ(on->recorder.errors, 0) << c.name;
  }
}

// A 0xFF that the terminal doubled may be split over two reads: the first half shows what it is
// only with the byte after it, which may then complete two. The ring is never given more than
// its room.
TEST(HostSerialPort, AMarkSplitOverReadsNeverOverfillsTheRing) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  on->port.program(k9600N81, {true, true});
  // The literal is split because b and c are hexadecimal digits and would otherwise be taken into
  // the \xFF escape. The terminal doubles the FF, so these 4 bytes are held as 5: a, FF, FF, b, c.
  const std::string sent(
      "a\xFF"
      "bc",
      4);
  ASSERT_TRUE(on->pty.send(sent));
  ASSERT_TRUE(on->pty.wait_until_holding(5));
  // A call may yield fewer bytes than its room: if it reads a and the first FF, only a is
  // complete. So the test calls until all 4 bytes are in, and the limit of 8 calls ends it if the
  // port makes no progress.
  for (int call = 0; call < 8 && on->recorder.bytes.size() < sent.size(); ++call) {
    const size_t before = on->recorder.bytes.size();
    on->port.deliver_received(2);
    EXPECT_LE(on->recorder.bytes.size(), before + 2) << "call " << call;
  }
  EXPECT_EQ(on->recorder.bytes, sent);
}

TEST(HostSerialPort, AResetPortTakesNothingIn) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  on->port.program(k9600N81, {true, true});
  on->port.reset();
  ASSERT_TRUE(on->pty.send("ab"));
  // Shows that the bytes did reach the device, so an empty record means that the port left them
  // there.
  ASSERT_TRUE(on->pty.wait_until_held());
  on->port.deliver_received(256);
  EXPECT_EQ(on->recorder.bytes, "");
}

TEST(HostSerialPort, APseudoTerminalHasEveryModemLine) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  // The claim is enough for this; the port has not been programmed.
  const platform::ModemStatus status = on->port.modem_status();
  EXPECT_TRUE(status.clear_to_send);
  EXPECT_TRUE(status.data_set_ready);
  EXPECT_TRUE(status.carrier_detect);
}

TEST(HostSerialPort, SendsBytesUntranslated) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  on->port.program(k9600N81, {true, true});
  for (char c : std::string("ba\r\n")) on->port.transmit(static_cast<uint8_t>(c));
  // With the output translation of a cooked terminal the line feed would become CR LF, and
  // "ba\r\r\n" would arrive.
  EXPECT_EQ(on->pty.received(), "ba\r\n") << "no CR LF translation of the host's own";
}

TEST(HostSerialPort, AWaitForABytePendingReturns) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  on->port.program(k9600N81, {true, true});
  ASSERT_TRUE(on->pty.send("x"));
  ASSERT_TRUE(on->pty.wait_until_held());
  on->port.wait_for_receive();  // would sleep for ever if it did not see the byte
  on->port.deliver_received(256);
  EXPECT_EQ(on->recorder.bytes, "x");
}

// A hung-up terminal refuses every setting, as a device whose driver cannot take the speed
// would; the port must say so instead of serving with settings it never got.
TEST(HostSerialPort, ProgrammingFailsWhenTheTerminalRefusesTheSettings) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  ASSERT_EQ(on->port.claim(), kClaimed);
  // The same settings are taken here and refused below, so the refusal comes from the hang-up and
  // not from the values.
  EXPECT_TRUE(on->port.program(k9600N81, {true, true})) << "a live terminal takes them";
  on->port.reset();
  on->pty.close_master();
  EXPECT_FALSE(on->port.program(k9600N81, {true, true}));
  // The release must also get through when the terminal is gone and its settings can no longer be
  // put back.
  on->port.release();
}

TEST(HostSerialPort, TheTerminalSettingsComeBackAtReleaseAndAtDestruction) {
  std::optional<PortOnPty> on = port_on_pty();
  if (!on) GTEST_SKIP() << "no pseudo-terminal can be made here";
  const termios before = on->pty.slave_settings();
  ASSERT_EQ(on->port.claim(), kClaimed);
  // Chosen to differ from what the terminal had: 115200 / 384 = 300 baud, 7 bits, even parity, 2
  // stop bits. The check below needs a change it can see, or the restoring would prove nothing.
  on->port.program({384, 7, platform::Parity::kEven, 2}, {true, true});
  EXPECT_FALSE(same_settings(on->pty.slave_settings(), before));
  on->port.release();
  EXPECT_TRUE(same_settings(on->pty.slave_settings(), before)) << "at release";

  {
    // A second port on the same terminal, which the first has released. It is not released itself,
    // so only its destructor can put the settings back at the end of this block.
    platform::InterruptVectors vectors;
    HostSerialPort other(on->pty.slave_name(), kAddress, kVector, vectors);
    ASSERT_EQ(other.claim(), kClaimed);
    other.program(k9600N81, {true, true});
    EXPECT_FALSE(same_settings(on->pty.slave_settings(), before));
  }
  EXPECT_TRUE(same_settings(on->pty.slave_settings(), before)) << "at destruction";
}

}  // namespace
}  // namespace uncool::host
