// uncool-pc's own exit statuses, beyond those the scenario files check.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/host_test_files.h"
#include "support/shell_quoted.h"
#include "support/uncool_process.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;

// A transcript that standard output does not take is a failure, not a run told.
TEST(UncoolPc, ATranscriptThatCannotBeWrittenGivesStatus4) {
  // On Linux, writes to /dev/full fail as if the disk had no space left. A system without the
  // device skips the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const files::TemporaryDirectory directory("uncool-pc-full-");
  ASSERT_TRUE(directory.made());
  const std::string scenario = directory / "s.json";
  const std::string error = directory / "stderr";
  files::write_file(scenario, R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}})");

  // The shell does the redirection, so the paths are quoted to survive spaces and other special
  // characters. Standard error goes to a file because its text is compared afterwards.
  const std::string command = testing::shell_quoted(UNCOOL_PC_BINARY) + " " +
                              testing::shell_quoted(scenario) + " >/dev/full 2>" +
                              testing::shell_quoted(error);
  const int status = std::system(command.c_str());

  // std::system returns a wait status, not the exit code: on Linux an exit with 4 arrives as 1024.
  // WEXITSTATUS has a meaning only once WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(files::read_file(error), "uncool-pc: cannot write the transcript to standard output\n");
}

// A reader that has gone (uncool-pc ... | head -c 0) is a transcript not written, not a death by
// SIGPIPE.
TEST(UncoolPc, AReaderThatHasGoneGivesStatus4) {
  const files::TemporaryDirectory directory("uncool-pc-pipe-");
  ASSERT_TRUE(directory.made());
  files::write_file(directory / "s.json", R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}})");
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  testing::ProcessOptions options;
  options.program = UNCOOL_PC_BINARY;
  options.standard_output = ends[1];

  const testing::ProcessRun run = testing::run_uncool(directory.path(), {"s.json"}, options);
  ::close(ends[1]);

  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.standard_error, "uncool-pc: cannot write the transcript to standard output\n");
}

}  // namespace
}  // namespace uncool::sim
