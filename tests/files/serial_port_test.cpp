// The serial driver on the simulated PC's 8250: the open's steps and their clean-up, reading
// through the receive ring, writing and closing.
#include "files/serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "files/file_closing.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "support/files_on_sim.h"

namespace uncool {
namespace {

using testing::FilesOnSim;
using testing::raised_by;

constexpr uint8_t kCom1Vector = 0x0C;

bool vector_changed(FilesOnSim& on, const std::string& vector) {
  const auto changed = on.sim().hardware().changed_vectors();
  return std::find(changed.begin(), changed.end(), vector) != changed.end();
}

std::string line_of(FilesOnSim& on, int16_t file_number) {
  Temporary line = read_line(on.files(), file_number);
  return on.bytes_of(line.value());
}

sim::Scenario com1_receiving(const std::string& bytes) {
  sim::Scenario scenario;
  scenario.com1->receive = bytes;
  return scenario;
}

TEST(OpenSerialPort, FillsTheEntryAndHoldsTheVector) {
  FilesOnSim on(sim::Scenario{});
  on.open(1, "COM1:,,,,LF", "I", 64);
  const FileEntry& entry = *on.table().find_entry(1);
  EXPECT_EQ(entry.device, Device::kSerial1);
  EXPECT_EQ(entry.mode, file_mode::kRandom) << "whatever letter was given";
  EXPECT_EQ(entry.buffer_size, 64) << "the record length";
  EXPECT_EQ(entry.width, 255);
  EXPECT_EQ(entry.lf_after_cr, 1);
  EXPECT_TRUE(on.serial_port(0).is_open());
  EXPECT_EQ(on.sim().machine().hardware.vectors().get(kCom1Vector), &on.serial_port(0));
}

// Every failure of the open, in the order of its steps: the error, and how often the port was
// reset by then; each leaves the table, the vectors and the port's lines as they were.
TEST(OpenSerialPort, FailsAtEachStepAndUndoesWhatItDid) {
  struct Case {
    const char* name;
    std::function<void(sim::Scenario&)> machine;
    std::function<void(FilesOnSim&)> before;  // what is open already
    const char* port_name;
    int16_t file_number;
    int16_t record_length;
    int16_t error;
    int resets;  // of COM1's 8250, by the failing open
  };
  auto nothing = [](FilesOnSim&) {};
  auto normal = [](sim::Scenario&) {};
  const Case cases[] = {
      {"no_first_port_68", [](sim::Scenario& s) { s.com1.reset(); }, nothing, "COM1:", 1, 128, 68,
       0},
      {"no_second_port_68", normal, nothing, "COM2:", 1, 128, 68, 0},
      {"option_fault_64", normal, nothing, "COM1:1200,", 1, 128, 64, 2},
      {"modem_status_timeout_24", [](sim::Scenario& s) { s.com1->cts = false; }, nothing,
       "COM1:", 1, 128, 24, 2},
      {"file_number_in_use_55_after_the_wait", normal,
       [](FilesOnSim& on) { on.open(1, "KYBD:", "I"); }, "COM1:", 1, 128, 55, 2},
      {"negative_record_length_5", normal, nothing, "COM1:", 1, -5, 5, 2},
      {"record_length_above_32735_5", normal, nothing, "COM1:", 1, 32736, 5, 2},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario;
    c.machine(scenario);
    FilesOnSim on(scenario);
    c.before(on);
    const size_t entries = on.table().entries().size();
    EXPECT_EQ(raised_by([&] { on.open(c.file_number, c.port_name, "R", c.record_length); }),
              c.error)
        << c.name;
    EXPECT_EQ(on.table().entries().size(), entries) << c.name << ": the table is unchanged";
    EXPECT_FALSE(vector_changed(on, "0Ch") || vector_changed(on, "0Bh"))
        << c.name << ": the replaced handler is back";
    EXPECT_FALSE(on.serial_port(0).is_open()) << c.name;
    if (const sim::SimUart* uart = on.sim().uart(0)) {
      EXPECT_EQ(uart->resets(), c.resets) << c.name;
      EXPECT_FALSE(uart->interrupt_line_unmasked()) << c.name;
      EXPECT_EQ(uart->registers().modem_control, 0) << c.name;
    }
  }
}

TEST(OpenSerialPort, NoRoomForTheEntryRaises14AndResetsThePort) {
  // Room for the name and mode texts, not for the 32 + 128 bytes of the entry.
  FilesOnSim on(sim::Scenario{}, 64);
  EXPECT_EQ(raised_by([&] { on.open(1, "COM1:", "R", 128); }), 14);
  EXPECT_TRUE(on.table().empty());
  EXPECT_FALSE(vector_changed(on, "0Ch"));
  EXPECT_EQ(on.sim().uart(0)->resets(), 2);
  EXPECT_FALSE(on.serial_port(0).is_open());
}

// The simulated 8250 as a port whose device will not take its settings, as a host terminal
// may: every call reaches the 8250 except the programming, which is refused. Given another
// outcome of the claim, it is a host port whose device cannot be opened, and answers so.
class RefusingPort final : public platform::SerialPortHardware {
 public:
  explicit RefusingPort(platform::SerialPortHardware& port,
                        platform::ClaimOutcome claim = platform::ClaimOutcome::kClaimed)
      : port_(port), claim_(claim) {}
  platform::ClaimOutcome claim() override {
    return claim_ == platform::ClaimOutcome::kClaimed ? port_.claim() : claim_;
  }
  void release() override {
    ++releases;
    port_.release();
  }
  void reset() override { port_.reset(); }
  bool program(const platform::LineSettings&, platform::ModemControl) override { return false; }
  platform::ModemStatus modem_status() override { return port_.modem_status(); }
  void transmit(uint8_t byte) override { port_.transmit(byte); }
  std::optional<platform::ReceivedByte> receive() override { return port_.receive(); }
  void deliver_received(size_t room) override { port_.deliver_received(room); }
  void wait_for_receive() override { port_.wait_for_receive(); }

  int releases = 0;

 private:
  platform::SerialPortHardware& port_;
  platform::ClaimOutcome claim_;
};

// A port that cannot be claimed is never programmed nor released, and its handler goes back.
TEST(OpenSerialPort, APortThatCannotBeClaimedRaisesWhatTheClaimFound) {
  struct Case {
    const char* name;
    platform::ClaimOutcome claim;
    int16_t error;
  };
  const Case cases[] = {
      {"absent", platform::ClaimOutcome::kAbsent, 68},
      {"no_handle_left", platform::ClaimOutcome::kNoHandleLeft, 67},
  };
  for (const Case& c : cases) {
    FilesOnSim on(sim::Scenario{});
    RefusingPort refusing(*on.sim().machine().serial_ports[0], c.claim);
    SerialPort driver(0, on.sim().machine().hardware, &refusing);
    driver.set_address(on.serial_port(0).address());
    on.files().serial_ports[0] = &driver;
    EXPECT_EQ(raised_by([&] { on.open(1, "COM1:9600,N,8,1", "R"); }), c.error) << c.name;
    EXPECT_TRUE(on.table().empty()) << c.name;
    EXPECT_FALSE(vector_changed(on, "0Ch")) << c.name << ": the replaced handler is back";
    EXPECT_FALSE(driver.is_open()) << c.name;
    EXPECT_EQ(on.sim().uart(0)->programmings(), 0) << c.name;
    EXPECT_EQ(refusing.releases, 0) << c.name << ": nothing was claimed";
  }
}

TEST(OpenSerialPort, APortThatRefusesItsSettingsRaises68AndIsGivenBack) {
  FilesOnSim on(sim::Scenario{});
  RefusingPort refusing(*on.sim().machine().serial_ports[0]);
  SerialPort driver(0, on.sim().machine().hardware, &refusing);
  driver.set_address(on.serial_port(0).address());
  on.files().serial_ports[0] = &driver;
  EXPECT_EQ(raised_by([&] { on.open(1, "COM1:9600,N,8,1", "R"); }), 68);
  EXPECT_TRUE(on.table().empty());
  EXPECT_FALSE(vector_changed(on, "0Ch")) << "the replaced handler is back";
  EXPECT_FALSE(driver.is_open());
  EXPECT_EQ(on.sim().uart(0)->resets(), 2) << "reset again after the refusal";
  EXPECT_EQ(refusing.releases, 1) << "given back, so a host device gets its settings back";
  EXPECT_EQ(on.sim().uart(0)->registers().modem_control, 0) << "no modem line left raised";
}

TEST(OpenSerialPort, APortOpenUnderAnyNumberRaises55BeforeTouchingIt) {
  FilesOnSim on(sim::Scenario{});
  on.open(1, "COM1:", "I");
  EXPECT_EQ(raised_by([&] { on.open(3, "COM1:9600", "I"); }), 55);
  EXPECT_EQ(on.sim().uart(0)->programmings(), 1) << "the second open never programs the port";
  EXPECT_EQ(on.sim().machine().hardware.vectors().get(kCom1Vector), &on.serial_port(0))
      << "the first open's handler stays";
  EXPECT_EQ(on.table().entries().size(), 1u);
}

TEST(ReadSerialPort, AtEndOfFileExactlyWhileTheRingIsEmpty) {
  FilesOnSim on(com1_receiving("ab\r"));
  on.open(1, "COM1:", "I");
  EXPECT_EQ(at_end_of_file(on.files(), 1), 0);
  EXPECT_EQ(line_of(on, 1), "ab");
  EXPECT_EQ(at_end_of_file(on.files(), 1), -1);
}

TEST(ReadSerialPort, AnErrorIsNotReportedByTheEndOfFileTest) {
  sim::Scenario scenario = com1_receiving("a");
  scenario.com1->line_error_at = 0;
  FilesOnSim on(scenario);
  on.open(1, "COM1:", "I");
  EXPECT_EQ(at_end_of_file(on.files(), 1), -1) << "the garbled byte is not in the ring";
}

TEST(ReadSerialPort, EachPendingErrorIsRaisedOnceTheLineErrorFirst) {
  // 300 bytes at once: a garbled first byte, which the ring does not take, then 255 letters and
  // a CR, which fill it, then 43 bytes that are lost.
  sim::Scenario scenario = com1_receiving(std::string(256, 'x') + "\r" + std::string(43, 'y'));
  scenario.com1->line_error_at = 0;
  FilesOnSim on(scenario);
  on.open(1, "COM1:", "I");
  EXPECT_EQ(raised_by([&] { read_line(on.files(), 1); }), 57);
  EXPECT_EQ(raised_by([&] { read_line(on.files(), 1); }), 69);
  // Both cleared: the 256 bytes the ring kept are read, and nothing of what was lost.
  EXPECT_EQ(line_of(on, 1), std::string(255, 'x'));
  EXPECT_EQ(line_of(on, 1), "");
  EXPECT_EQ(at_end_of_file(on.files(), 1), -1);
}

TEST(ReadSerialPort, WaitsThroughClockTicksForBytesThatArriveLater) {
  sim::Scenario scenario = com1_receiving("a");
  // Listed out of the order of their ticks; the two of tick 5 in the order given.
  scenario.com1->arrive = {{{sim::EventPoint::Kind::kWait, 5}, "d"},
                           {{sim::EventPoint::Kind::kWait, 3}, "b"},
                           {{sim::EventPoint::Kind::kWait, 5}, "e\r"}};
  FilesOnSim on(scenario);
  on.open(1, "COM1:", "I");
  EXPECT_EQ(line_of(on, 1), "abde");
  EXPECT_EQ(on.sim().hardware().ticks(), 5u);
}

TEST(WriteSerialPort, SendsALineFeedAfterTheCarriageReturnOnlyWithLf) {
  struct Case {
    const char* options;
    std::string sent;
  };
  const Case cases[] = {{"COM1:", "ba\r"}, {"COM1:,,,,LF", "ba\r\n"}};
  for (const Case& c : cases) {
    FilesOnSim on(sim::Scenario{});
    on.open(1, c.options, "O");
    write_line(on.files(), 1, on.text("ba"));
    EXPECT_EQ(on.sim().uart(0)->transmitted(), c.sent) << c.options;
    EXPECT_TRUE(on.file_calls().empty()) << "no DOS write for a port";
  }
}

TEST(CloseSerialPort, GivesTheVectorBackResetsThePortAndFreesIt) {
  FilesOnSim on(com1_receiving("ab\r"));
  on.open(1, "COM1:", "I");
  close_all_files(on.files());
  EXPECT_FALSE(vector_changed(on, "0Ch"));
  const sim::SimUart& uart = *on.sim().uart(0);
  EXPECT_EQ(uart.resets(), 2);
  EXPECT_EQ(uart.registers().modem_control, 0);
  EXPECT_EQ(uart.registers().interrupt_enable, 0);
  EXPECT_FALSE(uart.interrupt_line_unmasked());
  EXPECT_FALSE(on.serial_port(0).is_open());
  // Free again, with an empty ring: what the first open received is not read twice.
  on.open(1, "COM1:", "I");
  EXPECT_EQ(at_end_of_file(on.files(), 1), -1);
}

TEST(CloseSerialPort, AReceiveErrorLeftPendingIsNotRaisedByTheNextOpen) {
  // The first open's only byte is garbled and never read; the next open reads a byte that
  // arrives later as data.
  sim::Scenario scenario = com1_receiving("a");
  scenario.com1->line_error_at = 0;
  scenario.com1->arrive = {{{sim::EventPoint::Kind::kWait, 3}, "b\r"}};
  FilesOnSim on(scenario);
  on.open(1, "COM1:", "I");
  close_all_files(on.files());
  on.open(1, "COM1:", "I");
  EXPECT_EQ(line_of(on, 1), "b");
}

}  // namespace
}  // namespace uncool
