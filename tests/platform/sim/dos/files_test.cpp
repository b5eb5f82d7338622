/*
 * Drives the simulated DOS file services on a disk described by a scenario and checks returned
 * values, error codes, file contents, the call log and the calls to the critical-error hook. A
 * test fills scenario_ first and then calls start(), which builds the devices, the disk and the
 * services on top of them. Calls then go through files_, while the tests look at results through
 * disk_, log_, hook_ and video_. The later tests open devices by name instead of files, so their
 * effects show up on the simulated screen or the serial port.
 */
#include "platform/sim/dos/files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/pc/hardware.h"

namespace uncool::sim {
namespace {

using platform::DosAccess;
using platform::SeekMethod;

// A critical-error handler that records the code and answers as told.
class RecordingHook final : public platform::InterruptHandler {
 public:
  // The answer is what DOS gets back in AL: with 0 the tests expect the error to be ignored, with
  // 3 the call to fail with error 83.
  explicit RecordingHook(uint8_t answer) : answer_(answer) {}
  void on_interrupt(platform::InterruptRegisters& registers) override {
    codes.push_back(static_cast<uint8_t>(registers.di & 0xFF));
    drives.push_back(static_cast<uint8_t>(registers.ax & 0xFF));
    // Replaces AL alone and keeps AH, since the answer is one byte; the drive number must be read
    // from AL before this overwrites it.
    registers.ax = static_cast<uint16_t>((registers.ax & 0xFF00) | answer_);
  }
  std::vector<uint8_t> codes;
  std::vector<uint8_t> drives;  // AL as DOS raised it

 private:
  uint8_t answer_;
};

// A disk and its DOS file services, with a critical-error hook in vector 24h.
class DosFilesTest : public ::testing::Test {
 protected:
  // Must run after the test has filled scenario_ and before any use of files_, disk_ or video_,
  // which are empty until then. Each part is built after the ones it is handed: the keyboard
  // before the hardware, both before the devices, and the devices and disk before the file
  // services.
  void start(uint8_t hook_answer = 0) {
    keyboard_.emplace(scenario_.keys, vectors_, waits_);
    hardware_.emplace(scenario_, vectors_, *keyboard_, waits_);
    video_.emplace(scenario_.display, scenario_.screen, waits_);
    devices_.emplace(*keyboard_, *video_, *hardware_, vectors_);
    // The serial port exists only if the scenario has a COM1. The second port is left out in
    // either case, so calls to other COM names find no hardware behind them.
    if (scenario_.com1) {
      uart_.emplace(
          *scenario_.com1, platform::vector::kSerialPort1, vectors_, nullptr,
          [this] { hardware_->pass_tick(); }, waits_);
      devices_->attach_serial_ports(&*uart_, nullptr);
    }
    hook_.emplace(hook_answer);
    // The hook has to be in its vector before the first file call, because a fault or an empty
    // drive can raise a critical error right away.
    vectors_.set(platform::vector::kCriticalError, &*hook_);
    disk_.emplace(scenario_);
    files_.emplace(*disk_, *devices_, scenario_.faults, vectors_, log_);
  }
  std::string content(const std::string& key) const { return disk_->content(key); }
  // Returns how many bytes were accepted, which can be fewer than given on a full disk or under a
  // fault; a short count is not a failure. Refused writes are therefore tested by calling
  // write_file() directly.
  uint16_t write(platform::DosHandle handle, std::string_view text) {
    auto result = files_->write_file(
        handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_FALSE(result.failed);
    return result.value;
  }

  // Members are destroyed in reverse order, so files_ goes first, while the disk, log, devices and
  // vectors it was given still exist. Keep a new member below whatever it refers to.
  Scenario scenario_;
  platform::InterruptVectors vectors_;
  WaitLimit waits_;
  std::optional<SimKeyboard> keyboard_;
  std::optional<SimHardware> hardware_;
  std::optional<SimVideo> video_;
  std::optional<SimUart> uart_;
  std::optional<SimDosDevices> devices_;
  DosCallLog log_;
  std::optional<RecordingHook> hook_;
  std::optional<SimDisk> disk_;
  std::optional<SimDosFiles> files_;
};

TEST_F(DosFilesTest, OpenAndCreateRefusalsGiveTheDosCodes) {
  scenario_.files = {{"TABLE.TXT", "ab"}, {"SUB\\IN.TXT", "x"}, {"LOCKED.LTR", "keep"}};
  scenario_.read_only = {"LOCKED.LTR"};
  start();
  struct Case {
    const char* name;
    bool create;
    const char* path;
    uint16_t code;
  };
  // In DOS terms 2 is file not found, 3 path not found and 5 access denied. A missing last name
  // gives 2, but a missing directory, a missing drive or a refused character gives 3.
  const Case cases[] = {
      {"missing file", false, "NONE.TXT", 2},
      {"missing file in a directory", false, "SUB\\NONE.TXT", 2},
      {"missing directory", false, "NOSUB\\TABLE.TXT", 3},
      {"missing directory on create", true, "NOSUB\\OUT.LTR", 3},
      {"no such drive", false, "D:TABLE.TXT", 3},
      {"no such drive on create", true, "Q:\\OUT.LTR", 3},
      {"directory as a file", false, "SUB", 5},
      {"directory created as a file", true, "C:\\SUB", 5},
      {"read-only created", true, "LOCKED.LTR", 5},
      {"names are compared as given", false, "table.txt", 2},
      {"a character DOS refuses", false, "TABLE+.TXT", 3},
      {"a character DOS refuses on create", true, "OUT;.LTR", 3},
      {"wildcards on create", true, "OUT*.LTR", 3},
      {"wildcards matching no file", false, "*.LTX", 2},
  };
  for (const auto& c : cases) {
    const auto result =
        c.create ? files_->create_file(c.path) : files_->open_file(c.path, DosAccess::kRead);
    EXPECT_TRUE(result.failed) << c.name;
    EXPECT_EQ(result.error_code, c.code) << c.name;
  }
  EXPECT_TRUE(files_->open_file("LOCKED.LTR", DosAccess::kWrite).failed) << "read-only for writing";
  EXPECT_FALSE(files_->open_file("LOCKED.LTR", DosAccess::kRead).failed) << "read-only for reading";
  EXPECT_FALSE(files_->open_file("C:\\SUB\\IN.TXT", DosAccess::kRead).failed) << "drive and root";
  EXPECT_FALSE(files_->open_file("SUB/../TABLE.TXT", DosAccess::kRead).failed) << "'/' and '..'";
  // The refused create came before this, so the check also proves that the read-only test happens
  // before the file would be emptied.
  EXPECT_EQ(content("LOCKED.LTR"), "keep");
}

TEST_F(DosFilesTest, HandlesStartAtFiveAndRunOut) {
  scenario_.files = {{"T.TXT", ""}};
  start();
  // Handles 0 to 4 are the standard ones DOS opens itself, so a table of 20 leaves 15 for the
  // program, even when all are opened on the same file.
  for (uint16_t expected = 5; expected < 20; ++expected) {
    const auto result = files_->open_file("T.TXT", DosAccess::kRead);
    ASSERT_FALSE(result.failed);
    EXPECT_EQ(result.value, expected);
  }
  // The sixteenth open finds no free handle: error 4, too many open files.
  EXPECT_EQ(files_->open_file("T.TXT", DosAccess::kRead).error_code, 4);
  EXPECT_FALSE(files_->close_file(7).failed);
  EXPECT_EQ(files_->open_file("T.TXT", DosAccess::kRead).value, 7) << "the lowest free handle";
  // Handle 30 was never given out, so closing it is error 6, invalid handle.
  EXPECT_EQ(files_->close_file(30).error_code, 6);
}

TEST_F(DosFilesTest, ReadsSeeksWritesAndCutsLikeDos) {
  scenario_.files = {{"IN.TXT", "abcdef"}, {"OUT.LTR", "old contents"}};
  start();
  const auto in = files_->open_file("IN.TXT", DosAccess::kRead).value;
  // Seeking to the end returns the file's length, 6 for "abcdef"; the second seek must go back to
  // 0 or the reads below would find nothing.
  EXPECT_EQ(files_->move_file_pointer(in, 0, SeekMethod::kFromEnd).value, 6u);
  EXPECT_EQ(files_->move_file_pointer(in, 0, SeekMethod::kFromStart).value, 0u);
  uint8_t buffer[128];
  // Four bytes are taken, then a request for 128 gets the two left, and the next gets 0. The end
  // of the file is a count of zero, not an error.
  EXPECT_EQ(files_->read_file(in, std::span(buffer, 4)).value, 4);
  EXPECT_EQ(files_->read_file(in, buffer).value, 2);
  EXPECT_EQ(files_->read_file(in, buffer).value, 0) << "0 at the end";
  // Even a write of no bytes is refused on a read handle, which matters because such a write would
  // otherwise cut the file.
  EXPECT_EQ(files_->write_file(in, std::span<const uint8_t>()).error_code, 5)
      << "opened for reading";

  const auto out = files_->create_file("OUT.LTR").value;
  EXPECT_EQ(content("OUT.LTR"), "") << "create empties";
  EXPECT_EQ(write(out, "ba"), 2);
  EXPECT_EQ(write(out, "\r\n"), 2);
  EXPECT_EQ(content("OUT.LTR"), "ba\r\n");
  // With "ba\r\n" in the file and the pointer at 1, the empty write below leaves just the first
  // byte, "b".
  files_->move_file_pointer(out, 1, SeekMethod::kFromStart);
  EXPECT_EQ(write(out, ""), 0);
  EXPECT_EQ(content("OUT.LTR"), "b") << "a write of nothing cuts at the pointer";
  EXPECT_FALSE(files_->close_file(out).failed);
  EXPECT_FALSE(files_->create_file("SUB.LTR").failed) << "a new file";
  EXPECT_EQ(content("SUB.LTR"), "");
  // The handle in was never closed, so creating the file again gives error 5 instead of emptying
  // it under its reader.
  EXPECT_EQ(files_->create_file("IN.TXT").error_code, 5) << "a file open for reading is kept";

  // The log keeps the calls in order, with the count asked for and the count or error returned.
  // Failed calls are listed too, and a seek by 0 leaves its offset out, unlike the seek by 1.
  EXPECT_EQ(log_.file_services(),
            (std::vector<std::string>{"open IN.TXT", "seek end -> 6", "seek start -> 0",
                                      "read 4 -> 4", "read 128 -> 2", "read 128 -> 0",
                                      "write 0 -> error 5", "create OUT.LTR", "write 2 -> 2",
                                      "write 2 -> 2", "seek start 1 -> 1", "write 0 -> 0", "close",
                                      "create SUB.LTR", "create IN.TXT -> error 5"}));
}

TEST_F(DosFilesTest, WildcardsTakeTheDirectoryOrderWithCreatedFilesLast) {
  // The listing order is neither alphabetical nor by directory; it is the order in which the
  // scenario names its files.
  scenario_.files = {{"ZZ.LTR", "z"}, {"SUB\\B.LTR", "b"}, {"AA.LTR", "a"}};
  start();
  // Created during the run, so after the listed files, although its name's bytes come first.
  const auto created = files_->create_file("A0.LTR").value;
  EXPECT_EQ(write(created, "0"), 1);
  files_->close_file(created);
  struct Case {
    const char* name;
    const char* pattern;
    const char* content;
  };
  // Both AA.LTR and A0.LTR match "A?.LTR", but the listed AA.LTR wins over the created file.
  // "*.LTR" stops at ZZ.LTR, and SUB\B.LTR is reached only when its directory is named.
  const Case cases[] = {
      {"the first file listed", "*.LTR", "z"},
      {"a listed file before a created one", "A?.LTR", "a"},
      {"the created file alone", "A0.*", "0"},
      {"only the directory named", "SUB\\*.*", "b"},
  };
  for (const Case& c : cases) {
    const auto opened = files_->open_file(c.pattern, DosAccess::kRead);
    ASSERT_FALSE(opened.failed) << c.name;
    uint8_t buffer[8];
    const uint16_t count = files_->read_file(opened.value, buffer).value;
    // The buffer has no terminator, so the string is built from the count that was read.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), count), c.content) << c.name;
    files_->close_file(opened.value);
  }
}

TEST_F(DosFilesTest, AFullDiskAcceptsWhatFitsAndKeepsIt) {
  scenario_.files = {{"OUT.LTR", "12345"}};
  scenario_.disk_free = 3;
  start();
  // Creating empties the old file, so free space is 3 + 5 = 8. Six bytes go in whole, the next
  // four are cut to two, and after that nothing fits.
  const auto out = files_->create_file("OUT.LTR").value;  // gives its 5 bytes back: 8 free
  EXPECT_EQ(write(out, "abcdef"), 6);
  EXPECT_EQ(write(out, "ghij"), 2);
  EXPECT_EQ(write(out, "k"), 0);
  EXPECT_EQ(content("OUT.LTR"), "abcdefgh");
  // Offsets 2 and 3 already belong to the file, so "XY" replaces "cd" although no byte is free.
  files_->move_file_pointer(out, 2, SeekMethod::kFromStart);
  EXPECT_EQ(write(out, "XY"), 2) << "rewriting bytes takes no room";
  EXPECT_EQ(content("OUT.LTR"), "abXYefgh");
  EXPECT_EQ(disk_->free_bytes(), 0u);
}

TEST_F(DosFilesTest, FaultsHitTheNthCallOfTheirService) {
  scenario_.files = {{"IN.TXT", "abc"}};
  // Each entry names a service, which of its calls is hit, the kind of fault and a value: an error
  // code, a number of bytes accepted or a critical-error code. Calls are counted per service, so
  // reads don't advance the count for writes.
  scenario_.faults = {
      {FileService::kRead, 2, Fault::Kind::kSystem, 5},
      {FileService::kWrite, 1, Fault::Kind::kAccept, 1},
      {FileService::kWrite, 2, Fault::Kind::kHardware, 0x1A},
      {FileService::kOpen, 2, Fault::Kind::kSystem, 4},
  };
  start();
  const auto in = files_->open_file("IN.TXT", DosAccess::kRead).value;
  uint8_t buffer[2];
  EXPECT_EQ(files_->read_file(in, buffer).value, 2);
  const auto second = files_->read_file(in, buffer);
  EXPECT_TRUE(second.failed);
  EXPECT_EQ(second.error_code, 5);
  // Of "abc", the first read took two bytes and the failed one left the pointer at 2, so one byte
  // remains.
  EXPECT_EQ(files_->read_file(in, buffer).value, 1) << "the failed read moved nothing";
  EXPECT_EQ(files_->open_file("IN.TXT", DosAccess::kRead).error_code, 4);

  const auto out = files_->create_file("OUT.LTR").value;
  // Just "b" is stored and the "a" is lost; the ignored hardware error then lets "cd" through
  // whole, which makes "bcd".
  EXPECT_EQ(write(out, "ba"), 1) << "accepts one byte";
  EXPECT_TRUE(hook_->codes.empty());
  EXPECT_EQ(write(out, "cd"), 2) << "a hardware error with ignore: the call goes on";
  EXPECT_EQ(hook_->codes, std::vector<uint8_t>{0x1A}) << "the code in the low byte of DI";
  EXPECT_EQ(content("OUT.LTR"), "bcd");
  // Entry 7 is the second write, after two opens, three reads, the create and the first write. The
  // code 0x1A is logged in decimal as 26.
  EXPECT_EQ(log_.file_services().at(7), "write 2 -> 2 (critical error 26 ignored)");
}

TEST_F(DosFilesTest, AHardwareErrorAnsweredOtherwiseFailsWith83) {
  scenario_.files = {{"IN.TXT", "abc"}};
  scenario_.faults = {{FileService::kOpen, 1, Fault::Kind::kHardware, 2}};
  start(/*hook_answer=*/3);
  const auto result = files_->open_file("IN.TXT", DosAccess::kRead);
  EXPECT_TRUE(result.failed);
  // Error 83 is the DOS code for a call failed by the critical-error handler, so the original
  // code, 2, survives only in the hook and in the log.
  EXPECT_EQ(result.error_code, 83);
  EXPECT_EQ(log_.file_services().at(0), "open IN.TXT -> error 83 (critical error 2 answered 3)");
}

TEST_F(DosFilesTest, AWriteProtectedDiskTakesNothing) {
  scenario_.files = {{"OUT.LTR", "keep"}};
  scenario_.write_protected = true;
  start();
  const auto out = files_->create_file("OUT.LTR");
  EXPECT_FALSE(out.failed) << "ignored, the create reports success";
  EXPECT_EQ(write(out.value, "ab"), 2);
  EXPECT_EQ(write(out.value, ""), 0);
  // Code 0 is the write-protect error. It is raised once per call, for the empty write as well,
  // and though each call reports success after the ignore, the file is neither emptied nor
  // changed.
  EXPECT_EQ(hook_->codes, (std::vector<uint8_t>{0, 0, 0})) << "the create and both writes";
  EXPECT_EQ(content("OUT.LTR"), "keep");
}

TEST_F(DosFilesTest, AnEmptyDisketteDriveIsNotReady) {
  // Naming a file on B: puts a diskette in that drive; A: has none and is not ready.
  scenario_.files = {{"B:IN.TXT", "x"}};
  start();
  // Unlike on a write-protected disk, ignoring the error can't make these calls succeed: the open
  // still ends with 2 and the create with 5.
  EXPECT_EQ(files_->open_file("A:IN.TXT", DosAccess::kRead).error_code, 2) << "ignored";
  EXPECT_EQ(files_->create_file("A:\\SUB\\OUT.LTR").error_code, 5) << "ignored";
  EXPECT_EQ(hook_->codes, (std::vector<uint8_t>{2, 2})) << "drive not ready";
  EXPECT_EQ(hook_->drives, (std::vector<uint8_t>{0, 0})) << "AL: drive A";
  EXPECT_FALSE(files_->open_file("B:IN.TXT", DosAccess::kRead).failed) << "B holds a diskette";
  EXPECT_EQ(files_->open_file("B:NONE.TXT", DosAccess::kRead).error_code, 2);
  // A missing file on a ready drive is an ordinary error, so the hook was not called again.
  EXPECT_EQ(hook_->codes.size(), 2u);
  EXPECT_EQ(log_.file_services().at(0), "open A:IN.TXT -> error 2 (critical error 2 ignored)");
}

TEST_F(DosFilesTest, ANotReadyDriveAnsweredFailFailsWith83) {
  // With no files in the scenario drive B is empty too, and the answer 3 makes the open fail.
  start(3);
  EXPECT_EQ(files_->open_file("B:IN.TXT", DosAccess::kRead).error_code, 83);
  EXPECT_EQ(hook_->drives, std::vector<uint8_t>{1}) << "AL: drive B";
}

TEST_F(DosFilesTest, DevicesAreFoundByNameInAnyExistingDirectory) {
  scenario_.files = {{"SUB\\IN.TXT", "x"}};
  start();
  struct Case {
    const char* name;
    const char* path;
    uint16_t code;  // 0: opens the device
  };
  const Case cases[] = {
      {"NUL", "NUL", 0},
      {"with an extension", "NUL.TXT", 0},
      {"in a directory", "SUB\\NUL", 0},
      {"in a missing directory", "NODIR\\NUL", 3},
      {"console", "CON", 0},
      {"clock", "CLOCK$.X", 0},
      {"printer", "LPT3", 0},
      {"fourth serial port", "C:\\COM4", 0},
      {"no fifth port", "COM5", 2},
      {"no device with a colon", "NUL:", 3},
  };
  for (const auto& c : cases) {
    // The open comes before the create on purpose of the COM5 case: once created, COM5 is a plain
    // disk file and an open would find it.
    for (bool create : {false, true}) {
      const auto result =
          create ? files_->create_file(c.path) : files_->open_file(c.path, DosAccess::kRead);
      // COM5 is no device, so opening it gives 2, but creating it succeeds as a file; every other
      // case gives the same result both ways.
      EXPECT_EQ(result.failed ? result.error_code : 0, create && c.code == 2 ? 0 : c.code)
          << c.name << (create ? " on create" : "");
      if (!result.failed) files_->close_file(result.value);
    }
  }
  EXPECT_EQ(disk_->files().count("NUL"), 0u) << "creating a device makes no file";
}

TEST_F(DosFilesTest, TheNullDeviceAndThePrintersReadNothingAndTakeEverything) {
  start();
  for (const char* name : {"NUL", "PRN", "LPT1.LST", "CLOCK$"}) {
    const auto handle = files_->create_file(name).value;
    // A character device has no position, so the seek succeeds and returns 0 whatever the offset.
    EXPECT_EQ(files_->move_file_pointer(handle, 5, SeekMethod::kFromEnd).value, 0u) << name;
    EXPECT_EQ(write(handle, "abc"), 3) << name;
    uint8_t buffer[128];
    const auto read = files_->read_file(handle, buffer);
    EXPECT_FALSE(read.failed) << name;
    EXPECT_EQ(read.value, 0) << name << ": the end of the data";
  }
}

// Unless a scan code is passed, all keys share one, so the console tests tell keys apart by their
// character alone.
KeyPress typed(uint8_t ascii, uint8_t scan = 0x1E) {
  return {{EventPoint::Kind::kWait, 1}, scan, false, false, false, ascii};
}

// Makes the buffer as large as the request and then cuts it to the count returned, so a short read
// compares equal without stray zero bytes.
std::string read_text(SimDosFiles& files, platform::DosHandle handle, size_t count) {
  std::string buffer(count, '\0');
  const auto read =
      files.read_file(handle, std::span(reinterpret_cast<uint8_t*>(buffer.data()), count));
  EXPECT_FALSE(read.failed);
  buffer.resize(read.value);
  return buffer;
}

TEST_F(DosFilesTest, TheConsoleReadsALineWithEchoAndEditing) {
  // "a", "b", Backspace, "c", a key without a character, Ctrl+A, Enter; then Esc, "q", Enter.
  for (char key : std::string("ab\bc\0\x01\r\x1bq\r", 10)) {
    // The string is built with its length, 10, because the zero byte for the key without a
    // character would otherwise end it early.
    scenario_.keys.push_back(typed(static_cast<uint8_t>(key)));
  }
  start();
  const auto console = files_->open_file("CON", DosAccess::kRead).value;
  // After editing, the line is "ac", Ctrl+A, CR and LF, five bytes. This read takes three, and the
  // next gets the other two without waiting for a new line.
  EXPECT_EQ(read_text(*files_, console, 3), "ac\x01") << "a read takes what it asks for";
  EXPECT_EQ(read_text(*files_, console, 128), "\r\n") << "the rest of the line stays for it";
  EXPECT_EQ(read_text(*files_, console, 128), "q\r\n") << "Esc dropped the line typed before";
  std::string echoed;
  // Ctrl+A is one byte in the line but two cells on the screen, so four cells are filled and the
  // fifth must be blank.
  for (int column = 0; column < 5; ++column) echoed += char(video_->cell(0, 0, column).character);
  EXPECT_EQ(echoed, "ac^A ") << "the backspace took back its echo";
  // Esc prints a backslash and moves to the next row, which is why "q" stands on row 2 and its
  // Enter leaves the cursor on row 3.
  EXPECT_EQ(video_->cell(0, 1, 0).character, '\\') << "Esc";
  EXPECT_EQ(video_->cell(0, 2, 0).character, 'q');
  EXPECT_EQ(video_->cursor_row(0), 3);

  const auto screen = files_->create_file("CON").value;
  EXPECT_EQ(write(screen, "hi"), 2);
  EXPECT_EQ(video_->cell(0, 3, 1).character, 'i') << "writes go to the screen";
}

TEST_F(DosFilesTest, TheSerialDevicesGoThroughTheBiosSerialService) {
  scenario_.com1->receive = "xy\rz";
  start();
  const auto aux = files_->open_file("AUX", DosAccess::kReadWrite).value;
  // The read asks for 128 bytes but stops at the CR, leaving "z" for the next one.
  EXPECT_EQ(read_text(*files_, aux, 128), "xy\r") << "a read ends after a CR";
  EXPECT_TRUE(hook_->codes.empty());
  // No CR follows "z", so the read goes on until the wait for another byte fails. The hook is
  // called once, its answer is to ignore, and the one byte already received is returned.
  EXPECT_EQ(read_text(*files_, aux, 128), "z") << "what came before the BIOS gave up";
  EXPECT_EQ(hook_->codes, std::vector<uint8_t>{11}) << "read fault: no byte came in time";
  EXPECT_EQ(write(aux, "ok"), 2);

  const auto com3 = files_->open_file("COM3", DosAccess::kReadWrite).value;
  // COM3 opens as a device name but has no port behind it, so the write accepts nothing and raises
  // code 10, added after the earlier 11.
  EXPECT_EQ(write(com3, "ok"), 0);
  EXPECT_EQ(hook_->codes, (std::vector<uint8_t>{11, 10})) << "write fault: no such port";
}

}  // namespace
}  // namespace uncool::sim
