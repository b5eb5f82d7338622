#include "platform/host/files/seekable_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/host_test_files.h"

namespace uncool::host {
namespace {

// A stream source of the given bytes: a memory file read from its start.
UniqueFd source_of(size_t size) {
  UniqueFd fd(::memfd_create("stream", MFD_CLOEXEC));
  const std::string bytes(size, 'a');
  if (::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    return UniqueFd();
  }
  ::lseek(fd.get(), 0, SEEK_SET);
  return fd;
}

bool is_empty_directory(const std::string& path) {
  return std::filesystem::is_empty(path);
}

// The copy is bounded: a stream up to the bound is taken whole, one byte more fails on the stream
// side, and an endless stream stops at the bound instead of filling the temporary directory.
TEST(SeekableCopyTest, AStreamLongerThanTheBoundFailsOnceItPassesIt) {
  testing::TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  testing::TemporaryDirectoryVariable tmpdir(directory.path());
  constexpr uint64_t kBound = 200'000;  // more than one chunk of the copy
  struct Case {
    const char* name;
    size_t stream_bytes;
    bool copied;
  };
  const Case cases[] = {
      {"exactly the bound", kBound, true},
      {"one byte more", kBound + 1, false},
  };
  for (const Case& c : cases) {
    UniqueFd source = source_of(c.stream_bytes);
    ASSERT_TRUE(source.valid()) << c.name;
    SeekableCopy copy = copy_into_unnamed_file(source.get(), kBound);
    EXPECT_EQ(copy.fd.valid(), c.copied) << c.name;
    if (c.copied) {
      EXPECT_EQ(::lseek(copy.fd.get(), 0, SEEK_END), static_cast<off_t>(c.stream_bytes)) << c.name;
    } else {
      EXPECT_EQ(copy.error_number, EFBIG) << c.name;
      EXPECT_EQ(copy.failed_side, Transfer::kReading) << c.name;
    }
    EXPECT_TRUE(is_empty_directory(directory.path())) << c.name << ": nothing left behind";
  }

  UniqueFd endless(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(endless.valid());
  SeekableCopy copy = copy_into_unnamed_file(endless.get(), kBound);
  EXPECT_FALSE(copy.fd.valid());
  EXPECT_EQ(copy.error_number, EFBIG);
}

// Both ways of making the copy use TMPDIR: one that does not exist makes the copy fail, rather
// than it landing in another directory.
TEST(SeekableCopyTest, TheCopyIsMadeOnlyInTheTemporaryDirectory) {
  testing::TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  testing::TemporaryDirectoryVariable tmpdir(directory / "missing");
  UniqueFd source = source_of(10);
  ASSERT_TRUE(source.valid());
  SeekableCopy copy = copy_into_unnamed_file(source.get(), 1000);
  EXPECT_FALSE(copy.fd.valid());
  EXPECT_EQ(copy.error_number, ENOENT);
  EXPECT_EQ(copy.failed_side, Transfer::kWriting);
}

// A temporary file system that fills before the stream ends: the copy fails on its own side with
// the full disk, and nothing is left in the directory.
TEST(SeekableCopyTest, AFullTemporaryFileSystemFailsTheCopyAndLeavesNothing) {
  testing::SmallFileSystem disk(16 * 1024);
  if (!disk.made()) GTEST_SKIP() << "no file system can be mounted here";
  testing::TemporaryDirectoryVariable tmpdir(disk.path());
  UniqueFd source = source_of(256 * 1024);
  ASSERT_TRUE(source.valid());
  SeekableCopy copy = copy_into_unnamed_file(source.get(), 1 << 30);
  EXPECT_FALSE(copy.fd.valid());
  EXPECT_EQ(copy.error_number, ENOSPC);
  EXPECT_EQ(copy.failed_side, Transfer::kWriting);
  EXPECT_TRUE(is_empty_directory(disk.path())) << "nothing left behind";
}

}  // namespace
}  // namespace uncool::host
