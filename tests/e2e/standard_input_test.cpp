// "-" reads the table from descriptor 0 as the caller handed it: without /proc, from where a
// file's offset stands, from a socket, and never changing the flags of the open file that the
// caller shares with the program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "support/host_test_files.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::ProcHidden;
using host::testing::read_file;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::ProcessRun;
using testing::run_uncool;

TEST(StandardInputTest, APipeIsReadWithoutProc) {
  if (UNCOOL_SANITIZED_BUILD) GTEST_SKIP() << "the sanitizers' run-time needs /proc to run at all";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  ProcHidden no_proc;
  if (!no_proc.made()) GTEST_SKIP() << "/proc cannot be hidden in a mount namespace here";
  ASSERT_NE(::access("/proc/self/fd/0", F_OK), 0);
  testing::ProcessOptions options;
  options.standard_input = "ab\r\ncd\r\n";
  const ProcessRun run = run_uncool(directory.path(), {"-"}, options);
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "ba\r\ndc\r\n");
}

// The caller's descriptor, shared with the program: a file read up to an offset, a socket and a
// pipe, each left as blocking as the caller made it.
TEST(StandardInputTest, ReadsTheCallersDescriptorFromItsOffsetAndLeavesItsFlags) {
  struct Case {
    const char* name;
    enum class Kind { kFileAtAnOffset, kSocket, kPipe } kind;
    std::string converted;
  };
  const Case cases[] = {
      {"a file read up to its second line", Case::Kind::kFileAtAnOffset, "ba\r\n"},
      {"a socket", Case::Kind::kSocket, "dc\r\nba\r\n"},
      {"a pipe", Case::Kind::kPipe, "dc\r\nba\r\n"},
  };
  const std::string table = "cd\r\nab\r\n";
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    int ends[2] = {-1, -1};
    switch (c.kind) {
      case Case::Kind::kFileAtAnOffset:
        write_file(directory / "table.ltr", table);
        ends[0] = ::open((directory / "table.ltr").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::lseek(ends[0], 4, SEEK_SET), 4) << c.name;
        break;
      case Case::Kind::kSocket:
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0) << c.name;
        break;
      case Case::Kind::kPipe:
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << c.name;
        break;
    }
    if (ends[1] >= 0) {
      ASSERT_EQ(::write(ends[1], table.data(), table.size()), static_cast<ssize_t>(table.size()));
      ::close(ends[1]);
    }
    testing::ProcessOptions options;
    options.standard_input_descriptor = ends[0];
    const ProcessRun run = run_uncool(directory.path(), {"-"}, options);
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.standard_error;
    EXPECT_EQ(read_file(directory / "uncool.ltr"), c.converted) << c.name;
    EXPECT_EQ(::fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0) << c.name;
    ::close(ends[0]);
  }
}

}  // namespace
}  // namespace uncool
