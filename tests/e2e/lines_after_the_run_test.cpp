// The lines on standard error after the run (what failed in words, what the table's line ends
// did) go out with the run's signals still standing: a standard error that takes them not, or not
// all, changes no status, and once a signal has ended the run nothing waits on them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/eventually.h"
#include "support/full_pipe.h"
#include "support/host_test_files.h"
#include "support/process_status.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using namespace std::chrono_literals;

constexpr auto kPatience = 20s;

std::string pairs(size_t count) {
  std::string table;
  for (size_t i = 0; i < count; ++i) table += "ab\r\n";
  return table;
}

// Standard error a pipe whose reader has gone (SIGPIPE), or a file at the file size limit
// (SIGXFSZ), which takes the first bytes of the report and no more: the run's status stands.
TEST(LinesAfterTheRunTest, AStandardErrorThatTakesThemNotChangesNoStatus) {
  struct Case {
    const char* name;
    bool to_a_file;     // else a pipe whose reader has gone
    const char* table;  // written to table.ltr; empty: pairs; null: none, the table is missing
    int status;
  };
  const Case cases[] = {
      {"a missing table, to a pipe without reader", false, nullptr, 53},
      {"a table of line feeds alone, to a pipe without reader", false, "ab\ncd\n", 0},
      {"a full disk, to a file at the size limit", true, "", 61},
      {"a table of line feeds alone, to a file at the size limit", true, "ab\ncd\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    testing::ProcessOptions options;
    options.deadline = kPatience;
    std::string table = c.table != nullptr ? c.table : "";
    if (c.table != nullptr && table.empty()) table = pairs(100);  // more than the limit takes
    if (c.table != nullptr) write_file(directory / "table.ltr", table);
    int error = -1;
    if (c.to_a_file) {
      error = ::open((directory / "err.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      options.file_size_limit = 10;
    } else {
      int ends[2];
      ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      ::close(ends[0]);
      error = ends[1];
    }
    ASSERT_GE(error, 0);
    options.standard_error = error;
    const testing::ProcessRun run = testing::run_uncool(
        directory.path(), {c.table != nullptr ? "table.ltr" : "nosuch.ltr"}, options);
    ::close(error);
    EXPECT_EQ(run.ending_signal, 0) << "killed by signal " << run.ending_signal;
    EXPECT_EQ(run.status, c.status);
    if (c.to_a_file) {
      EXPECT_EQ(read_file(directory / "err.txt").size(), 10u);
    }
  }
}

// Standard error a pipe that another writer has filled, a table of line feeds alone read, and the
// program waiting for a reader of the FIFO "uncool.ltr": a signal ends the run, and the line on the
// table's line ends, which the pipe cannot take, is dropped at once.
TEST(LinesAfterTheRunTest, AfterASignalNothingWaitsOnThem) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "table.ltr", "ab\ncd\n");
  ASSERT_EQ(::mkfifo((directory / "uncool.ltr").c_str(), 0600), 0);
  int ends[2];
  ASSERT_TRUE(testing::make_full_pipe(ends));
  testing::ProcessOptions options;
  options.standard_error = ends[1];
  options.deadline = kPatience;
  testing::UncoolProcess program(directory.path(), {"table.ltr"}, options);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(testing::eventually(
      [&] {
        return testing::catches_signal(program.pid(), SIGTERM) &&
               testing::process_state(program.pid()) == 'S';
      },
      kPatience))
      << "never waited for the FIFO's reader";
  ::kill(program.pid(), SIGTERM);
  const testing::ProcessRun run = program.finish();
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_FALSE(run.timed_out) << "still writing the line after the run";
  EXPECT_EQ(run.ending_signal, SIGTERM);
}

}  // namespace
}  // namespace uncool
