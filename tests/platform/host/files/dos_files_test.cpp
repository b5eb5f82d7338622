/*
 * Drives HostDosFiles through its DOS-style calls against real files, links, pipes and devices of
 * the host. The fixture makes a temporary directory the working directory, so the short names a
 * test writes on the host side and the DOS names it opens meet in the same place. Each test then
 * compares the count, position or error code that comes back, and often the file as the host sees
 * it. The vectors given to files_ hold a recorder for the critical-error interrupt, which
 * separates a plain error code from a hardware error.
 */
#include "platform/host/files/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/process_status.h"

namespace uncool::host {
namespace {

using platform::DosAccess;
using platform::DosHandle;
using platform::InterruptRegisters;
using platform::SeekMethod;
using testing::make_directory;
using testing::read_file;
using testing::write_file;

std::span<const uint8_t> bytes_of(std::string_view text) {
  // A view, not a copy: the text must outlive the span. The length comes from the string_view, so
  // a literal's closing NUL is left out and "ba\r\n" gives 4 bytes.
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Keeps a copy of the registers from the latest critical error. An empty optional means the
// interrupt was not raised, which is what the tests of plain refusals check.
class RecordingHandler final : public platform::InterruptHandler {
 public:
  void on_interrupt(InterruptRegisters& registers) override { seen = registers; }
  std::optional<InterruptRegisters> seen;
};

class HostDosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT here ends SetUp and keeps the test body from running, so no test writes its files
    // into whatever directory the run was started from.
    ASSERT_TRUE(directory_.made());
    working_.emplace(directory_.path());
    vectors_.set(platform::vector::kCriticalError, &critical_error_);
  }

  // Opens a file the test relies on. The check is an EXPECT because ASSERT needs a function
  // returning void; after a failure the test therefore goes on with whatever value the result
  // carries.
  DosHandle open_existing(std::string_view name, DosAccess access = DosAccess::kRead) {
    auto opened = files_.open_file(name, access);
    EXPECT_FALSE(opened.failed) << name << " gave code " << opened.error_code;
    return opened.value;
  }

  testing::TemporaryDirectory directory_;
  std::optional<testing::WorkingDirectory> working_;
  platform::InterruptVectors vectors_;
  RecordingHandler critical_error_;
  // Built after vectors_ and destroyed before it, by the order of declaration. SetUp installs the
  // recorder after this constructor has run, so files_ has to look the vector up at the time of
  // the error.
  HostDosFiles files_{vectors_};
};

// The codes are DOS's own: 2 for a missing file, 3 for a missing path, 5 for access denied. A
// wrong directory or drive gives 3 even when the last part names an existing file: A:TABLE.LTR is
// refused although table.ltr is in the working directory.
TEST_F(HostDosFilesTest, RefusedNamesGiveTheirDosCodes) {
  write_file("table.ltr", "ab\r\n");
  make_directory("sub");
  enum class Call { kOpen, kCreate };
  struct Case {
    const char* name;
    Call call;
    const char* dos_name;
    uint16_t code;
  };
  const Case cases[] = {
      {"missing file", Call::kOpen, "NOPE.LTR", 2},
      {"missing directory", Call::kOpen, "NODIR\\NOPE.LTR", 3},
      {"create in a missing directory", Call::kCreate, "NODIR\\UNCOOL.LTR", 3},
      {"a file used as a directory", Call::kOpen, "TABLE.LTR\\X", 3},
      {"a directory opened as a file", Call::kOpen, "SUB", 5},
      {"a directory created as a file", Call::kCreate, "SUB", 5},
      {"another drive", Call::kOpen, "A:TABLE.LTR", 3},
      {"create on another drive", Call::kCreate, "B:UNCOOL.LTR", 3},
  };
  for (const Case& c : cases) {
    auto result = c.call == Call::kOpen ? files_.open_file(c.dos_name, DosAccess::kRead)
                                        : files_.create_file(c.dos_name);
    EXPECT_TRUE(result.failed) << c.name;
    EXPECT_EQ(result.error_code, c.code) << c.name;
  }
  // The recorder is not reset between cases, so this one check after the loop covers the whole
  // table.
  EXPECT_FALSE(critical_error_.seen) << "no name fault is a hardware error";
}

// DOS gives a program handles 0 to 4 already open, so the first file gets 5. With 5 and 6 in use,
// closing 5 makes it the lowest free number and the next open takes it again. 7 was not handed
// out, so closing or reading it is an invalid handle.
TEST_F(HostDosFilesTest, HandlesAreNumberedFromFiveAndReused) {
  write_file("table.ltr", "");
  EXPECT_EQ(open_existing("TABLE.LTR"), 5);
  EXPECT_EQ(open_existing("TABLE.LTR"), 6);
  EXPECT_FALSE(files_.close_file(5).failed);
  EXPECT_EQ(open_existing("TABLE.LTR"), 5);
  EXPECT_EQ(files_.close_file(7).error_code, platform::dos_error::kInvalidHandle);
  std::array<uint8_t, 4> buffer{};
  EXPECT_EQ(files_.read_file(7, buffer).error_code, platform::dos_error::kInvalidHandle);
}

// Creating the file that is being read would empty it under the reader, whatever name reaches it.
TEST_F(HostDosFilesTest, CreatingAFileOpenUnderAnotherHandleIsRefusedAndLeavesIt) {
  const std::string table = "ab\r\ncd\r\n";
  write_file("uncool.ltr", table);
  // The second name leads to the same file, so comparing names would miss it; the refusal has to
  // rest on which host file is reached.
  std::filesystem::create_symlink("uncool.ltr", "link.ltr");
  const DosHandle reader = open_existing("UNCOOL.LTR");

  for (const char* name : {"UNCOOL.LTR", "LINK.LTR"}) {
    auto created = files_.create_file(name);
    EXPECT_TRUE(created.failed) << name;
    EXPECT_EQ(created.error_code, platform::dos_error::kAccessDenied) << name;
    // The contents are checked as well as the code, because a host open that truncates would have
    // emptied the table before any later refusal.
    EXPECT_EQ(read_file("uncool.ltr"), table) << name;
  }

  ASSERT_FALSE(files_.close_file(reader).failed);
  EXPECT_FALSE(files_.create_file("UNCOOL.LTR").failed);
  EXPECT_EQ(read_file("uncool.ltr"), "") << "once closed, the file is emptied as usual";
}

TEST_F(HostDosFilesTest, CreateUsesAFileOfTheNameInAnyCaseAndEmptiesIt) {
  write_file("Uncool.Ltr", "old");
  ASSERT_FALSE(files_.create_file("UNCOOL.LTR").failed);
  EXPECT_EQ(read_file("Uncool.Ltr"), "");
  // A new file gets a lower-case host name, as out.txt does for OUT.TXT below, so a create that
  // missed the existing file would have left this one behind.
  EXPECT_FALSE(std::filesystem::exists("uncool.ltr"));
}

TEST_F(HostDosFilesTest, AFullDeviceAcceptsNoBytesAndThatIsNoFailure) {
  // On Linux each write to /dev/full fails with ENOSPC, which gives a full disk without filling
  // one.
  std::filesystem::create_symlink("/dev/full", "uncool.ltr");
  auto created = files_.create_file("UNCOOL.LTR");
  ASSERT_FALSE(created.failed) << created.error_code;

  // DOS reports a full disk by a count smaller than the one asked for, not by an error: here 0 of
  // 4 bytes, with failed left false.
  auto written = files_.write_file(created.value, bytes_of("ba\r\n"));
  EXPECT_FALSE(written.failed);
  EXPECT_EQ(written.value, 0);
  // A device has nothing to cut.
  auto cut = files_.write_file(created.value, {});
  EXPECT_FALSE(cut.failed);
  EXPECT_EQ(cut.value, 0);
  EXPECT_FALSE(critical_error_.seen);
}

TEST_F(HostDosFilesTest, AZeroByteWriteCutsTheFileAtThePosition) {
  auto created = files_.create_file("OUT.TXT");
  ASSERT_FALSE(created.failed);
  ASSERT_EQ(files_.write_file(created.value, bytes_of("abcdef")).value, 6);
  // Without this move the position would still be 6, the end of the six bytes written, and the cut
  // would remove nothing.
  ASSERT_EQ(files_.move_file_pointer(created.value, 2, SeekMethod::kFromStart).value, 2u);

  auto cut = files_.write_file(created.value, {});
  EXPECT_FALSE(cut.failed);
  EXPECT_EQ(cut.value, 0);
  // The handle is still open here, so the cut and the bytes before it must already have reached
  // the host's file.
  EXPECT_EQ(read_file("out.txt"), "ab");
}

// A pipe cannot be positioned: it is taken in full at opening, so its length is known and every
// byte is read, across block boundaries, exactly once.
TEST_F(HostDosFilesTest, APipeIsReadInFullLikeADiskFile) {
  if (const auto why = uncool::testing::proc_missing()) GTEST_SKIP() << *why;
  std::string content;
  // The letters repeat every 26 bytes, which does not divide 128: the second block starts at 'y'
  // (128 % 26 = 24), so a block delivered twice or skipped shows in the comparison.
  for (int i = 0; i < 300; ++i) content += static_cast<char>('a' + i % 26);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // Nobody reads yet, so the content must fit in the pipe's own buffer; 300 bytes do. The write
  // end is closed before the open, or reading the pipe to its end would wait forever.
  ASSERT_EQ(::write(pipe_ends[1], content.data(), content.size()),
            static_cast<ssize_t>(content.size()));
  ::close(pipe_ends[1]);

  const DosHandle handle = open_existing("\\PROC\\SELF\\FD\\" + std::to_string(pipe_ends[0]));
  ::close(pipe_ends[0]);
  EXPECT_EQ(files_.move_file_pointer(handle, 0, SeekMethod::kFromEnd).value, 300u);
  // Asking for the length left the position at the end; without this return the first read would
  // give 0 bytes.
  EXPECT_EQ(files_.move_file_pointer(handle, 0, SeekMethod::kFromStart).value, 0u);

  std::string read_back;
  std::vector<uint16_t> counts;
  for (;;) {
    std::array<uint8_t, 128> block{};
    auto got = files_.read_file(handle, block);
    ASSERT_FALSE(got.failed);
    counts.push_back(got.value);
    if (got.value == 0) break;
    read_back.append(block.begin(), block.begin() + got.value);
  }
  // 300 bytes in blocks of 128 are 128 + 128 + 44, and the count of 0 marks the end.
  EXPECT_EQ(counts, (std::vector<uint16_t>{128, 128, 44, 0}));
  EXPECT_EQ(read_back, content);
}

// The copy of a stream is the host's own business: a temporary directory that cannot take it is
// a failure of the system, not a table that is missing.
TEST_F(HostDosFilesTest, ATemporaryDirectoryThatIsMissingIsNoMissingTable) {
  if (const auto why = uncool::testing::proc_missing()) GTEST_SKIP() << *why;
  testing::TemporaryDirectoryVariable tmpdir(directory_ / "missing");
  // /proc/version itself exists and can be read, so the failure can come from the copy alone and
  // must not look like code 2 or 3.
  const auto opened = files_.open_file("\\PROC\\VERSION", DosAccess::kRead);
  EXPECT_TRUE(opened.failed);
  EXPECT_EQ(opened.error_code, kDosGeneralFailure);
}

// Files under /proc read but cannot be positioned at their end: they are read in full like a
// pipe, so their length is known and every byte is there.
TEST_F(HostDosFilesTest, AFileThatCannotTellItsSizeIsReadLikeAPipe) {
  if (const auto why = uncool::testing::proc_missing()) GTEST_SKIP() << *why;
  const std::string expected = read_file("/proc/version");
  ASSERT_FALSE(expected.empty());
  const DosHandle handle = open_existing("\\PROC\\VERSION");
  EXPECT_EQ(files_.move_file_pointer(handle, 0, SeekMethod::kFromEnd).value, expected.size());
  EXPECT_EQ(files_.move_file_pointer(handle, 0, SeekMethod::kFromStart).value, 0u);
  std::string read_back;
  for (;;) {
    std::array<uint8_t, 128> block{};
    auto got = files_.read_file(handle, block);
    ASSERT_FALSE(got.failed);
    if (got.value == 0) break;
    read_back.append(block.begin(), block.begin() + got.value);
  }
  EXPECT_EQ(read_back, expected);
}

// Positions are 32-bit: a file of 4 GiB or more cannot be measured.
TEST_F(HostDosFilesTest, APositionBeyondThirtyTwoBitsFails) {
  {
    std::FILE* big = std::fopen("big.dat", "wb");
    ASSERT_NE(big, nullptr);
    // The braces make the shift happen in off_t; 5 << 30 would overflow an int. The file is
    // extended without writing data, so it takes hardly any disk space where sparse files are
    // supported.
    const bool sized = ::ftruncate(::fileno(big), off_t{5} << 30) == 0;
    std::fclose(big);
    if (!sized) GTEST_SKIP() << "no sparse file of 5 GiB here";
  }
  const DosHandle handle = open_existing("BIG.DAT");
  auto end = files_.move_file_pointer(handle, 0, SeekMethod::kFromEnd);
  EXPECT_TRUE(end.failed);
  EXPECT_EQ(end.error_code, kDosGeneralFailure);
  // -1 is taken as 0xFFFFFFFF, one byte short of 4 GiB and the highest position that fits, while
  // the end at 5 GiB does not. The handle also stays usable after the failed move.
  EXPECT_EQ(files_.move_file_pointer(handle, -1, SeekMethod::kFromStart).value, 0xFFFFFFFFu)
      << "from the start the offset is unsigned";
}

// A device that is not there is a hardware error: the critical-error interrupt hears of it with
// the code in DI, the operation in AH and the drive in AL, and the call then fails with 83. The
// terminal of a process without one is such a device, so the open runs in a new session.
TEST_F(HostDosFilesTest, AMissingDeviceGoesToTheCriticalErrorInterrupt) {
  // The child's memory is its own after the fork, so what its recorder saw has to come back
  // through this pipe.
  int results[2];
  ASSERT_EQ(::pipe(results), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(results[0]);
    // A new session has no controlling terminal, so opening /dev/tty fails there. Exit status 77
    // tells the parent to skip.
    if (::setsid() < 0) ::_exit(77);
    auto opened = files_.open_file("\\DEV\\TTY", DosAccess::kRead);
    // If no interrupt came, the substitute registers hold just 0 and 0xFF, neither of which is the
    // 0x0002 expected in ax.
    const InterruptRegisters seen =
        critical_error_.seen.value_or(InterruptRegisters{0, 0, 0, 0, 0xFF});
    const std::array<uint16_t, 4> answer = {static_cast<uint16_t>(opened.failed), opened.error_code,
                                            seen.ax, seen.di};
    // _exit runs no destructors and flushes no stdio buffers, so the child leaves alone the
    // fixture's directory and output that belong to the parent.
    const bool written = ::write(results[1], answer.data(), sizeof answer) == sizeof answer;
    ::_exit(written ? 0 : 1);
  }
  ::close(results[1]);
  std::array<uint16_t, 4> answer{};
  // The parent has closed its own write end, so a child that ends without answering gives 0 bytes
  // here instead of a wait without end.
  const ssize_t got = ::read(results[0], answer.data(), sizeof answer);
  ::close(results[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Checked before the byte count, since a child that could not start a session has written
  // nothing.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot start a new session";
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof answer));
  EXPECT_EQ(answer[0], 1) << "the open failed";
  EXPECT_EQ(answer[1], platform::dos_error::kFailOnCriticalError);
  EXPECT_EQ(answer[2], 0x0002) << "a read (AH bit 0 clear) on drive C (AL 2)";
  EXPECT_EQ(answer[3], hardware_code::kDriveNotReady);
}

}  // namespace
}  // namespace uncool::host
