#include "files/file_opening.h"

#include <gtest/gtest.h>

#include "files/line_reader.h"
#include "support/files_on_sim.h"

namespace uncool {
namespace {

using testing::FilesOnSim;
using testing::raised_by;

sim::Scenario table_disk() {
  sim::Scenario scenario;
  scenario.files.emplace_back("TABLE.LTR", "0123456789");
  scenario.files.emplace_back("SUB\\T", "ab\r\n");
  return scenario;
}

TEST(OpenFile, ReadsTheFirstBlockAheadAndMarksItsEnd) {
  FilesOnSim on(table_disk());
  on.open(1, "table.ltr", "i");
  const FileEntry& entry = *on.table().find_entry(1);
  EXPECT_EQ(entry.mode, file_mode::kInput);
  EXPECT_EQ(entry.buffer_size, 128);
  EXPECT_EQ(entry.bytes_transferred, 10u);
  EXPECT_EQ(entry.file_size, 10u);
  EXPECT_EQ(entry.position, 0);
  EXPECT_EQ(entry.width, 255);
  EXPECT_EQ(entry.lf_after_cr, 1);
  std::span<uint8_t> buffer = entry_buffer(on.strings(), entry);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 11), std::string("0123456789\x1A"));
  // The name reaches the system upper-cased; the length from the end, then back to the start.
  EXPECT_EQ(on.file_calls(), (std::vector<std::string>{"open TABLE.LTR", "seek end -> 10",
                                                       "seek start -> 0", "read 128 -> 10"}));
}

TEST(OpenFile, CreatesTheOutputEmpty) {
  sim::Scenario scenario;
  scenario.files.emplace_back("UNCOOL.LTR", "old pairs");
  FilesOnSim on(scenario);
  on.open(2, "uncool.ltr", "O");
  const FileEntry& entry = *on.table().find_entry(2);
  EXPECT_EQ(entry.mode, file_mode::kOutput);
  EXPECT_EQ(entry.buffer_size, 1);
  EXPECT_EQ(on.sim().disk().content("UNCOOL.LTR"), "");
  EXPECT_EQ(on.file_calls(),
            (std::vector<std::string>{"create UNCOOL.LTR", "seek end -> 0", "seek start -> 0"}));
}

TEST(OpenFile, EntriesTakeTheirRoomFromTheStringSpace) {
  FilesOnSim on(table_disk());
  int32_t before = on.strings().bytes_in_use();
  on.open(1, "TABLE.LTR", "I");
  EXPECT_EQ(on.strings().bytes_in_use(), before + 168);
  on.open(2, "OUT", "O");
  EXPECT_EQ(on.strings().bytes_in_use(), before + 168 + 41);
}

TEST(OpenFile, RaisesTheFirstFailingCheck) {
  struct Case {
    const char* name;
    const char* file;
    const char* mode;
    int16_t error;
  };
  const Case cases[] = {
      {"empty_mode", "TABLE.LTR", "", 54},
      {"unknown_mode", "TABLE.LTR", "x", 54},
      {"mode_checked_before_name", "", "x", 54},
      {"empty_name", "", "I", 64},
      {"missing_file", "NONE.LTR", "I", 53},
      {"missing_directory", "NODIR\\T", "I", 76},
      {"no_such_drive", "D:T", "I", 76},
      {"character_dos_refuses", "TABLE|LTR", "I", 76},
      {"already_open_under_another_name", "SUB\\T", "I", 55},
      {"serial_port_not_present", "COM2:", "I", 68},
  };
  for (const Case& c : cases) {
    FilesOnSim on(table_disk());
    if (std::string(c.name) == "already_open_under_another_name") on.open(1, "TABLE.LTR", "I");
    size_t entries = on.table().entries().size();
    EXPECT_EQ(raised_by([&] { on.open(1, c.file, c.mode); }), c.error) << c.name;
    EXPECT_EQ(on.table().entries().size(), entries) << c.name << ": the table is unchanged";
  }
}

TEST(OpenFile, TakesModeLettersInEitherCaseAndIgnoresTheRest) {
  FilesOnSim on(table_disk());
  on.open(1, "TABLE.LTR", "input");
  EXPECT_EQ(on.table().find_entry(1)->mode, file_mode::kInput);
  on.open(2, "OUT", "o");
  EXPECT_EQ(on.table().find_entry(2)->mode, file_mode::kOutput);
}

TEST(OpenFile, IgnoresTheRecordLengthForInputAndOutput) {
  for (int16_t record_length : {int16_t{0}, int16_t{-5}, int16_t{128}}) {
    FilesOnSim on(table_disk());
    on.open(1, "TABLE.LTR", "I", record_length);
    EXPECT_EQ(on.table().find_entry(1)->buffer_size, 128) << record_length;
    on.open(2, "OUT", "O", record_length);
    EXPECT_EQ(on.table().find_entry(2)->buffer_size, 1) << record_length;
  }
}

TEST(OpenFile, CutsALongNameTo255Characters) {
  std::string name(300, 'A');
  sim::Scenario scenario;
  scenario.files.emplace_back(name.substr(0, 255), "ab\r\n");
  FilesOnSim on(scenario);
  on.open(1, name, "I");
  EXPECT_EQ(on.file_calls().front(), "open " + name.substr(0, 255));
}

TEST(OpenFile, OpensDevicesWithoutAskingTheSystem) {
  FilesOnSim on(sim::Scenario{});
  on.open(1, "kybd:", "I");
  on.open(2, "LPT2:", "I");  // the mode is not compared with the device
  on.open(3, "scrn:anything", "O");
  EXPECT_EQ(on.table().find_entry(1)->device, Device::kKeyboard);
  EXPECT_EQ(on.table().find_entry(2)->width, 80);
  EXPECT_EQ(on.table().find_entry(3)->device, Device::kScreen);
  EXPECT_EQ(on.table().find_entry(3)->buffer_size, 1);
  EXPECT_TRUE(on.file_calls().empty());
}

TEST(OpenFile, ReleasesItsTemporariesAndTheEntryOnFailure) {
  FilesOnSim on(table_disk());
  int32_t before = on.strings().bytes_in_use();
  EXPECT_EQ(raised_by([&] { on.open(1, "NONE.LTR", "I"); }), 53);
  EXPECT_EQ(on.strings().bytes_in_use(), before);
}

TEST(OpenFile, AFailureAfterTheSystemOpenedTakesTheEntryOutAgain) {
  struct Case {
    const char* name;
    sim::Fault fault;
    int16_t error;
  };
  const Case cases[] = {
      {"seek_to_end", {sim::FileService::kSeek, 1, sim::Fault::Kind::kSystem, 6}, 51},
      {"seek_to_start", {sim::FileService::kSeek, 2, sim::Fault::Kind::kHardware, 6}, 72},
      {"read_ahead", {sim::FileService::kRead, 1, sim::Fault::Kind::kHardware, 2}, 71},
      {"open_refused", {sim::FileService::kOpen, 1, sim::Fault::Kind::kSystem, 4}, 67},
      {"open_hardware_error", {sim::FileService::kOpen, 1, sim::Fault::Kind::kHardware, 12}, 57},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario = table_disk();
    scenario.faults.push_back(c.fault);
    FilesOnSim on(scenario);
    int32_t before = on.strings().bytes_in_use();
    EXPECT_EQ(raised_by([&] { on.open(1, "TABLE.LTR", "I"); }), c.error) << c.name;
    EXPECT_TRUE(on.table().empty()) << c.name;
    EXPECT_EQ(on.strings().bytes_in_use(), before) << c.name;
  }
}

TEST(OpenFile, NoRoomForTheEntryRaises14) {
  // Room for the name and mode temporaries (9 bytes each), not for the 168-byte entry.
  FilesOnSim on(table_disk(), StringSpace::kBookkeepingBytes + 167);
  EXPECT_EQ(raised_by([&] { on.open(1, "T", "I"); }), 14);
  EXPECT_TRUE(on.file_calls().empty());
}

}  // namespace
}  // namespace uncool
