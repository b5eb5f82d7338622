// uncool-pc's own exit statuses, beyond those the scenario files check.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace uncool::sim {
namespace {

namespace fs = std::filesystem;

// A transcript that standard output does not take is a failure, not a run told.
TEST(UncoolPc, ATranscriptThatCannotBeWrittenGivesStatus4) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const fs::path directory =
      fs::path(::testing::TempDir()) / ("uncool-pc-full-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  const fs::path scenario = directory / "s.json";
  const fs::path error = directory / "stderr";
  std::ofstream(scenario) << R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}})";

  const std::string command = std::string("'") + UNCOOL_PC_BINARY + "' '" + scenario.string() +
                              "' >/dev/full 2>'" + error.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream error_file(error);
  const std::string message((std::istreambuf_iterator<char>(error_file)),
                            std::istreambuf_iterator<char>());
  fs::remove_all(directory);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(message, "uncool-pc: cannot write the transcript to standard output\n");
}

}  // namespace
}  // namespace uncool::sim
