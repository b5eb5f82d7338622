#include "platform/host/files/buffered_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/files/dos_files.h"
#include "support/host_test_files.h"

namespace uncool::host {
namespace {

using testing::read_file;

constexpr size_t kBuffer = BufferedHostFile::kBufferBytes;

int open_for_update(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Bytes that show where they stand, so a byte delivered from the wrong place is seen.
std::vector<uint8_t> pattern(size_t count, uint8_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

class BufferedHostFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directory_.made()); }
  testing::TemporaryDirectory directory_;
};

// Reads, writes, moves and cuts in any order, on both sides of the buffer's size, give what the
// host's own calls give on a twin file, and leave the same bytes in it.
TEST_F(BufferedHostFileTest, EveryOperationAgreesWithTheHostsOwnCalls) {
  const int plain = open_for_update(directory_ / "plain");
  ASSERT_GE(plain, 0);
  BufferedHostFile buffered(UniqueFd(open_for_update(directory_ / "buffered")), true);
  ASSERT_GE(buffered.fd(), 0);

  const std::vector<uint8_t> seed_content = pattern(kBuffer + 5000, 1);
  ASSERT_EQ(buffered.write(seed_content).bytes, seed_content.size());
  ASSERT_EQ(::write(plain, seed_content.data(), seed_content.size()),
            static_cast<ssize_t>(seed_content.size()));

  std::mt19937 random(20261222);
  const size_t sizes[] = {1, 2, 128, 4000, kBuffer - 1, kBuffer + 3};
  for (int step = 0; step < 600; ++step) {
    const size_t size = sizes[random() % std::size(sizes)];
    const std::string where = "step " + std::to_string(step);
    switch (random() % 6) {
      case 0:
      case 1: {
        std::vector<uint8_t> got(size), expected(size);
        const TransferOutcome outcome = buffered.read(got);
        const TransferOutcome reference = read_fully(plain, expected);
        ASSERT_EQ(outcome.bytes, reference.bytes) << where << ": read " << size;
        ASSERT_EQ(outcome.error_number, reference.error_number) << where;
        got.resize(outcome.bytes);
        expected.resize(reference.bytes);
        ASSERT_EQ(got, expected) << where << ": read " << size;
        break;
      }
      case 2:
      case 3: {
        const std::vector<uint8_t> bytes = pattern(size, static_cast<uint8_t>(step));
        ASSERT_EQ(buffered.write(bytes).bytes, size) << where;
        ASSERT_EQ(write_fully(plain, bytes).bytes, size) << where;
        break;
      }
      case 4: {
        const int whence = static_cast<int>(random() % 3);  // SEEK_SET, SEEK_CUR, SEEK_END
        const off_t offset = whence == SEEK_SET ? static_cast<off_t>(random() % (3 * kBuffer))
                                                : static_cast<off_t>(random() % 20000) - 10000;
        errno = 0;
        const off_t position = buffered.seek(offset, whence);
        const int error = errno;
        errno = 0;
        const off_t reference = ::lseek(plain, offset, whence);
        ASSERT_EQ(position, reference) << where << ": seek " << offset << " from " << whence;
        if (reference < 0) {
          ASSERT_EQ(error, errno) << where;
        }
        break;
      }
      case 5: {
        ASSERT_EQ(buffered.cut_at_position(), 0) << where;
        ASSERT_EQ(::ftruncate(plain, ::lseek(plain, 0, SEEK_CUR)), 0) << where;
        break;
      }
    }
  }
  ASSERT_EQ(buffered.flush(), 0);
  ASSERT_EQ(buffered.close(), 0);
  ::close(plain);
  EXPECT_EQ(read_file(directory_ / "buffered"), read_file(directory_ / "plain"));
}

// Nothing that was accepted waits in memory once the object is gone, whatever way it went.
TEST_F(BufferedHostFileTest, GatheredBytesReachTheFileWhenTheObjectGoes) {
  {
    BufferedHostFile file(UniqueFd(open_for_update(directory_ / "out")), true);
    ASSERT_EQ(file.write(bytes_of("ba\r\n")).bytes, 4u);
    ASSERT_EQ(file.write(bytes_of("zQ\r\n")).bytes, 4u);
    EXPECT_EQ(read_file(directory_ / "out"), "") << "the bytes are gathered, not yet sent";
  }
  EXPECT_EQ(read_file(directory_ / "out"), "ba\r\nzQ\r\n");
}

// Room reserved ahead does not stay with the file: a short file takes no more of the disk than
// one written by the host's own calls.
TEST_F(BufferedHostFileTest, ReservedRoomIsGivenBackAtTheCutAndAtTheClose) {
  enum class End { kCutThenClose, kCloseOnly, kDestroyed };
  const struct Case {
    const char* name;
    End end;
  } cases[] = {{"cut, then closed", End::kCutThenClose},
               {"closed", End::kCloseOnly},
               {"destroyed", End::kDestroyed}};
  for (const Case& c : cases) {
    const std::string path = directory_ / "out";
    {
      BufferedHostFile file(UniqueFd(open_for_update(path)), true);
      ASSERT_EQ(file.write(bytes_of("ba\r\n")).bytes, 4u) << c.name;
      if (c.end == End::kCutThenClose) {
        ASSERT_EQ(file.cut_at_position(), 0) << c.name;
      }
      if (c.end != End::kDestroyed) {
        ASSERT_EQ(file.flush(), 0) << c.name;
        ASSERT_EQ(file.close(), 0) << c.name;
      }
    }
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 4) << c.name;
    EXPECT_LE(info.st_blocks * 512, 64 * 1024) << c.name << ": room still reserved";
    EXPECT_EQ(read_file(path), "ba\r\n") << c.name;
  }
}

// The disk fills up: the very DOS write that does not fit is the one that accepts fewer bytes,
// every byte accepted before it is in the file, and the file holds as much as the disk has room
// for, no less because room was reserved ahead.
TEST(BufferedHostFileOnAFullDiskTest, AFullDiskIsFoundAtTheWriteThatDoesNotFit) {
  testing::SmallFileSystem disk(64 * 1024);
  if (!disk.made()) GTEST_SKIP() << "no file system can be mounted here";

  // The room there is, measured by the host's own writes.
  off_t room = 0;
  {
    const int probe = open_for_update(disk / "probe");
    ASSERT_GE(probe, 0);
    const std::vector<uint8_t> chunk(4096, 'x');
    while (::write(probe, chunk.data(), chunk.size()) > 0) {
    }
    room = ::lseek(probe, 0, SEEK_END);
    ::close(probe);
    ASSERT_EQ(::unlink((disk / "probe").c_str()), 0);
    ASSERT_GT(room, 0);
  }

  testing::WorkingDirectory working(disk.path());
  platform::InterruptVectors vectors;
  HostDosFiles files(vectors);
  auto created = files.create_file("UNCOOL.LTR");
  ASSERT_FALSE(created.failed);
  uint32_t accepted = 0;
  int writes = 0;
  for (;;) {
    const std::string_view piece = writes % 2 == 0 ? "ba" : "\r\n";
    auto written = files.write_file(created.value, bytes_of(piece));
    ASSERT_FALSE(written.failed) << "a full disk is no failure of the write";
    accepted += written.value;
    ++writes;
    if (written.value < piece.size()) break;
    ASSERT_LT(accepted, 1u << 20) << "the disk never filled up";
  }
  EXPECT_EQ(accepted, room) << "the disk filled at write " << writes;
  EXPECT_FALSE(files.write_file(created.value, {}).failed);
  EXPECT_FALSE(files.close_file(created.value).failed);
  const std::string written = read_file(disk / "uncool.ltr");
  EXPECT_EQ(written.size(), accepted);
  EXPECT_EQ(written, testing::repeated("ba\r\n", accepted / 4 + 1).substr(0, accepted));
}

// Reserving room is no lasting use of the disk: after the cut, all but the file's own bytes is
// free again.
TEST(BufferedHostFileOnAFullDiskTest, TheCutGivesTheReservedRoomBack) {
  testing::SmallFileSystem disk(1024 * 1024);
  if (!disk.made()) GTEST_SKIP() << "no file system can be mounted here";
  struct statvfs before;
  ASSERT_EQ(::statvfs(disk.path().c_str(), &before), 0);

  BufferedHostFile file(UniqueFd(open_for_update(disk / "uncool.ltr")), true);
  // The first reservation reaches to the end of the first block; past it the file gets room
  // ahead of its bytes.
  std::vector<uint8_t> bytes = pattern(5000, 3);
  ASSERT_EQ(file.write(std::span(bytes).first(4)).bytes, 4u);
  ASSERT_EQ(file.write(std::span(bytes).subspan(4)).bytes, bytes.size() - 4);
  struct statvfs reserved;
  ASSERT_EQ(::statvfs(disk.path().c_str(), &reserved), 0);
  EXPECT_LT((reserved.f_bfree + 2) * reserved.f_frsize, before.f_bfree * before.f_frsize)
      << "room is reserved ahead of the bytes gathered";
  ASSERT_EQ(file.cut_at_position(), 0);
  struct statvfs after;
  ASSERT_EQ(::statvfs(disk.path().c_str(), &after), 0);
  EXPECT_GE((after.f_bfree + 2) * after.f_frsize, before.f_bfree * before.f_frsize)
      << "more than the file's own two blocks of the disk are still taken";
  EXPECT_EQ(read_file(disk / "uncool.ltr"), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace uncool::host
