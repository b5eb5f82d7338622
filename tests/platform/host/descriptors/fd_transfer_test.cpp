#include "platform/host/descriptors/fd_transfer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/read_until_end.h"

namespace uncool::host {
namespace {

// Waits that give up at once, as the host's do once an ending signal has come.
class GivingUp final : public HostWaits {
 public:
  bool wait_until_ready(int, short) override {
    ++waits;
    return false;
  }
  bool wait_a_tick() override { return false; }
  int waits = 0;
};

// Waits that never wait, shown each read's bytes: they turn a final LF into CR, as the
// terminal's does for a typed table.
class EndingLines final : public HostWaits {
 public:
  bool wait_until_ready(int, short) override { return true; }
  bool wait_a_tick() override { return true; }
  void after_read(int, std::span<uint8_t> bytes) override {
    reads.emplace_back(bytes.begin(), bytes.end());
    if (!bytes.empty() && bytes.back() == '\n') bytes.back() = '\r';
  }
  std::vector<std::string> reads;
};

// A pipe whose ends do not block.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

// A write that gives up counts exactly the bytes that went: the reader finds those and no more.
TEST(FdTransferTest, AWriteThatGivesUpCountsOnlyWhatWent) {
  Pipe pipe;
  const size_t capacity = static_cast<size_t>(::fcntl(pipe.ends[1], F_GETPIPE_SZ));
  const std::vector<uint8_t> bytes(capacity + 1000, 'x');
  GivingUp waits;
  const TransferOutcome put = write_fully(pipe.ends[1], bytes, &waits);
  EXPECT_EQ(put.error_number, EINTR);
  EXPECT_EQ(waits.waits, 1);
  EXPECT_EQ(testing::read_until_end(pipe.ends[0]).size(), put.bytes);
  EXPECT_LT(put.bytes, bytes.size());
}

// A read waits before it reads, and gives up without a byte.
TEST(FdTransferTest, AReadThatGivesUpGetsNothing) {
  Pipe pipe;
  GivingUp waits;
  std::vector<uint8_t> buffer(16);
  const TransferOutcome got = read_fully(pipe.ends[0], buffer, &waits);
  EXPECT_EQ(got.error_number, EINTR);
  EXPECT_EQ(got.bytes, 0u);
}

// Each read is shown to the waits as it came, and what they change of it is what the reader gets.
TEST(FdTransferTest, TheWaitsSeeEachReadAndMayChangeIt) {
  Pipe pipe;
  EndingLines waits;
  std::vector<uint8_t> buffer(16);
  ASSERT_EQ(::write(pipe.ends[1], "ab\n", 3), 3);
  // The first read finds the bytes; the next finds none yet (EAGAIN, waited for): the writer
  // closes so that the one after sees the end.
  const int writer = pipe.ends[1];
  pipe.ends[1] = -1;
  ::close(writer);
  const TransferOutcome got = read_fully(pipe.ends[0], buffer, &waits);
  EXPECT_EQ(got.error_number, 0);
  ASSERT_EQ(got.bytes, 3u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "ab\r");
  EXPECT_EQ(waits.reads, (std::vector<std::string>{"ab\n"}));
}

}  // namespace
}  // namespace uncool::host
