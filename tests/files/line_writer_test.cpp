/*
 * Drives line writing and the closing of all files on a simulated machine, and judges them from
 * outside. A test builds its own FilesOnSim from a Scenario, which can put files on the disk and
 * plan faults, then opens files by number and writes or closes. Results are read back from the
 * disk content, the log of file calls, the entry in the file table and the error number that
 * raised_by returns, 0 when nothing was raised. Faults are aimed at the nth call of a service, so
 * a change in how many writes a line takes moves them to another step.
 */
#include "files/line_writer.h"

#include <gtest/gtest.h>

#include "files/file_closing.h"
#include "support/files_on_sim.h"

namespace uncool {
namespace {

using testing::FilesOnSim;
using testing::raised_by;

std::string content_of(FilesOnSim& on, const std::string& name) {
  return on.sim().disk().content(name);
}

TEST(WriteLine, WritesTheTextAndTheLineEndInTwoWrites) {
  FilesOnSim on(sim::Scenario{});
  on.open(2, "UNCOOL.LTR", "O");
  write_line(on.files(), 2, on.text("ba"));
  write_line(on.files(), 2, on.text(""));
  // The explicit length of 4 keeps the NUL in the text; built from the bare literal, the string
  // would end before it.
  write_line(on.files(), 2, on.text(std::string("\x1A\r\n\0", 4)));  // no byte is translated
  close_all_files(on.files());
  EXPECT_EQ(content_of(on, "UNCOOL.LTR"), std::string("ba\r\n\r\n\x1A\r\n\0\r\n", 12));
  std::vector<std::string> writes;
  for (const std::string& call : on.file_calls()) {
    if (call.rfind("write", 0) == 0) writes.push_back(call);
  }
  // The empty text is still a write of its own; the closing cuts the file with a write of 0.
  EXPECT_EQ(writes, (std::vector<std::string>{"write 2 -> 2", "write 2 -> 2", "write 0 -> 0",
                                              "write 2 -> 2", "write 4 -> 4", "write 2 -> 2",
                                              "write 0 -> 0"}));
}

// Position counts within the line, while the other two counts run on: "abc" puts position at 3,
// then the two bytes of the line end set it back to 0 and bring the totals to 3 + 2 = 5.
TEST(WriteLine, KeepsTheCountsOfTheEntry) {
  FilesOnSim on(sim::Scenario{});
  on.open(2, "OUT", "O");
  write_text(on.files(), 2, on.text("abc"));
  const FileEntry& entry = *on.table().find_entry(2);
  EXPECT_EQ(entry.position, 3);
  write_line_end(on.files(), 2);
  EXPECT_EQ(entry.position, 0);
  EXPECT_EQ(entry.bytes_transferred, 5u);
  EXPECT_EQ(entry.file_size, 5u);
}

TEST(WriteLine, ReleasesATemporaryText) {
  FilesOnSim on(sim::Scenario{});
  on.open(2, "OUT", "O");
  // Taken after the open, so that memory held for the open file is in both readings and only the
  // text passed to write_line can make a difference.
  int32_t before = on.strings().bytes_in_use();
  write_line(on.files(), 2, on.text("ba"));
  EXPECT_EQ(on.strings().bytes_in_use(), before);
}

TEST(WriteLine, RefusesWhatTheEntryDoesNotAllow) {
  sim::Scenario scenario;
  scenario.files.emplace_back("T", "ab\r\n");
  FilesOnSim on(scenario);
  on.open(1, "T", "I");
  on.open(3, "T", "B");
  // Opening the keyboard for output is accepted here; the 54 expected below comes from the write.
  on.open(4, "KYBD:", "O");
  struct Case {
    const char* name;
    int16_t number;
    int16_t error;
  };
  const Case cases[] = {{"not_open", 9, 52}, {"input_file", 1, 54}, {"binary_file", 3, 54},
                        {"keyboard", 4, 54}};
  for (const Case& c : cases) {
    EXPECT_EQ(raised_by([&] { write_line(on.files(), c.number, on.text("ba")); }), c.error)
        << c.name;
  }
}

TEST(WriteLine, AShortWriteRaises61AndKeepsWhatWasAccepted) {
  struct Case {
    const char* name;
    sim::Fault fault;
    std::string kept;
  };
  // Writes 1 and 2 are the text and line end of "ba", 3 and 4 those of "dc". Accepting one byte of
  // write 3 leaves "ba\r\n" plus "d"; one byte of write 4 leaves the whole "dc" plus "\r". With
  // write 1 accepting nothing, the empty file also shows that no line end follows a failed text.
  const Case cases[] = {
      {"text_cut", {sim::FileService::kWrite, 3, sim::Fault::Kind::kAccept, 1}, "ba\r\nd"},
      {"line_end_cut", {sim::FileService::kWrite, 4, sim::Fault::Kind::kAccept, 1}, "ba\r\ndc\r"},
      {"nothing_accepted", {sim::FileService::kWrite, 1, sim::Fault::Kind::kAccept, 0}, ""},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario;
    scenario.faults.push_back(c.fault);
    FilesOnSim on(scenario);
    on.open(2, "OUT", "O");
    int16_t raised = raised_by([&] {
      write_line(on.files(), 2, on.text("ba"));
      write_line(on.files(), 2, on.text("dc"));
    });
    EXPECT_EQ(raised, 61) << c.name;
    // Ignoring close failures keeps an error from the closing out of the way of the content check.
    close_all_files(on.files(), CloseFailures::kIgnore);
    EXPECT_EQ(content_of(on, "OUT"), c.kept) << c.name;
  }
}

TEST(WriteLine, ARefusedWriteRaisesTheMappedNumber) {
  struct Case {
    const char* name;
    sim::Fault fault;
    int16_t error;
  };
  // The second row fails write 2, the line end, and the others fail write 1, the text, so errors
  // of both writes have to be mapped.
  const Case cases[] = {
      {"write_protected", {sim::FileService::kWrite, 1, sim::Fault::Kind::kHardware, 0}, 70},
      {"not_ready", {sim::FileService::kWrite, 2, sim::Fault::Kind::kHardware, 2}, 71},
      {"write_fault", {sim::FileService::kWrite, 1, sim::Fault::Kind::kHardware, 10}, 72},
      {"access_denied", {sim::FileService::kWrite, 1, sim::Fault::Kind::kSystem, 5}, 75},
  };
  for (const Case& c : cases) {
    sim::Scenario scenario;
    scenario.faults.push_back(c.fault);
    FilesOnSim on(scenario);
    on.open(2, "OUT", "O");
    EXPECT_EQ(raised_by([&] { write_line(on.files(), 2, on.text("ba")); }), c.error) << c.name;
  }
}

TEST(CloseAllFiles, ClosesInTheOrderOfOpeningAndRemovesEveryEntry) {
  sim::Scenario scenario;
  scenario.files.emplace_back("T", "ab\r\n");
  FilesOnSim on(scenario);
  // Read before the opens, unlike a reading taken with a file open, so equality at the end means
  // that closing gave back what the three opens took.
  int32_t before = on.strings().bytes_in_use();
  on.open(1, "T", "I");
  on.open(2, "OUT", "O");
  on.open(3, "NULL:", "O");
  close_all_files(on.files());
  EXPECT_TRUE(on.table().empty());
  EXPECT_EQ(on.strings().bytes_in_use(), before);
  std::vector<std::string> calls = on.file_calls();
  // Only the last three calls belong to the closing. A call made for the NULL: device would push
  // the first "close" out of this window and fail the comparison.
  std::vector<std::string> closing(calls.end() - 3, calls.end());
  // The input closes first; the output is cut at its position first; the device costs nothing.
  EXPECT_EQ(closing, (std::vector<std::string>{"close", "write 0 -> 0", "close"}));
  EXPECT_EQ(content_of(on, "OUT"), "");
}

TEST(CloseAllFiles, GoesOnAfterAFailureAndRaisesItAtTheEnd) {
  sim::Scenario scenario;
  scenario.files.emplace_back("T", "ab\r\n");
  // Files close in the order of opening, so close 1 is that of "T"; its hardware error 2 becomes
  // 71, as it does for a write.
  scenario.faults.push_back({sim::FileService::kClose, 1, sim::Fault::Kind::kHardware, 2});
  FilesOnSim on(scenario);
  on.open(1, "T", "I");
  on.open(2, "OUT", "O");
  EXPECT_EQ(raised_by([&] { close_all_files(on.files()); }), 71);
  EXPECT_TRUE(on.table().empty());
  EXPECT_EQ(on.file_calls().back(), "close");  // the second file was still closed
}

TEST(CloseAllFiles, IgnoresFailuresAtTheEndOfTheProgram) {
  sim::Scenario scenario;
  // The test writes nothing itself, so write 1 is the zero-length write with which the closing
  // cuts the file. The entry must go even though that step fails.
  scenario.faults.push_back({sim::FileService::kWrite, 1, sim::Fault::Kind::kSystem, 5});
  FilesOnSim on(scenario);
  on.open(2, "OUT", "O");
  EXPECT_EQ(raised_by([&] { close_all_files(on.files(), CloseFailures::kIgnore); }), 0);
  EXPECT_TRUE(on.table().empty());
}

TEST(CloseAllFiles, WithNothingOpenDoesNothing) {
  FilesOnSim on(sim::Scenario{});
  close_all_files(on.files());
  EXPECT_TRUE(on.file_calls().empty());
}

}  // namespace
}  // namespace uncool
