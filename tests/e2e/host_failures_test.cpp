// Host faults tried for real through the built uncool: no permission, a read-only file system, a
// full disk, a table that shrinks or goes while it is read, the table under a second name. Each
// checks the report, the exit status and that nothing is lost: the table untouched, "uncool.ltr"
// holding exactly the pairs accepted before the failure.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/files/buffered_file.h"
#include "support/descriptor_limit.h"
#include "support/host_test_files.h"
#include "support/process_status.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::SmallFileSystem;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::ProcessRun;
using testing::run_uncool;
namespace fs = std::filesystem;

// n pairs 'ab', 'cd', ... cycling through the letters, and what they give.
std::string pairs(size_t n) {
  std::string table;
  for (size_t i = 0; i < n; ++i) {
    table += {static_cast<char>('a' + i % 26), static_cast<char>('A' + i % 26), '\r', '\n'};
  }
  return table;
}
std::string swapped_pairs(size_t n) {
  std::string result;
  for (size_t i = 0; i < n; ++i) {
    result += {static_cast<char>('A' + i % 26), static_cast<char>('a' + i % 26), '\r', '\n'};
  }
  return result;
}

std::string report(int number, int location) {
  return "Error " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(location) + " \n";
}

// Who the program runs as: the test's own user, or an unprivileged one when the test is root,
// who would pass every permission check. Nothing when root has no one to become.
std::optional<std::optional<testing::RunAs>> unprivileged_runner() {
  if (::geteuid() != 0) return std::optional<testing::RunAs>();
  auto user = testing::unprivileged_user();
  if (!user) return std::nullopt;
  return std::optional<testing::RunAs>(user);
}

void hand_to(const std::string& path, const std::optional<testing::RunAs>& user) {
  if (user) {
    ASSERT_EQ(::chown(path.c_str(), user->user, user->group), 0) << path;
  }
}

// The user the program runs as must reach the directory: every directory above it searchable.
bool reachable_by_others(const fs::path& directory) {
  for (fs::path at = directory.parent_path(); !at.empty() && at != at.root_path();
       at = at.parent_path()) {
    struct stat status {};
    if (::stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

TEST(HostFailuresTest, PermissionDeniedLeavesEverythingAsItWas) {
  const auto runner = unprivileged_runner();
  if (!runner) GTEST_SKIP() << "run as root with no unprivileged user to become";
  const std::optional<testing::RunAs>& user = *runner;
  // The program itself must be reachable by that user: a build in a private directory is not.
  if (user && !reachable_by_others(UNCOOL_BINARY)) {
    GTEST_SKIP() << "the built program is not reachable by an unprivileged user";
  }
  struct Case {
    const char* name;
    mode_t table_mode;
    mode_t directory_mode;
    int status;
    std::string report;
  };
  const Case cases[] = {
      {"the table cannot be read", 0000, 0755, 75, report(75, 38)},
      {"the directory of uncool.ltr cannot be written", 0644, 0555, 75, report(75, 63)},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    if (user && !reachable_by_others(directory.path())) {
      GTEST_SKIP() << "the temporary directory is not reachable by an unprivileged user";
    }
    const std::string table = directory / "table.ltr";
    write_file(table, pairs(3));
    hand_to(table, user);
    hand_to(directory.path(), user);
    ASSERT_EQ(::chmod(table.c_str(), c.table_mode), 0);
    ASSERT_EQ(::chmod(directory.path().c_str(), c.directory_mode), 0);

    testing::ProcessOptions options;
    options.run_as = user;
    const ProcessRun run = run_uncool(directory.path(), {"table.ltr"}, options);
    ASSERT_EQ(::chmod(directory.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(table.c_str(), 0644), 0);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(testing::first_line(run.standard_error), c.report) << c.name;
    EXPECT_EQ(read_file(table), pairs(3)) << c.name;
    EXPECT_FALSE(fs::exists(directory / "uncool.ltr")) << c.name;
  }
}

TEST(HostFailuresTest, AReadOnlyFileSystemRefusesTheOutputAndKeepsTheTable) {
  SmallFileSystem file_system(64 * 1024);
  if (!file_system.made()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string table = file_system / "table.ltr";
  write_file(table, pairs(3));
  if (!file_system.make_read_only()) GTEST_SKIP() << "the tmpfs cannot be made read-only";

  const ProcessRun run = run_uncool(file_system.path(), {"table.ltr"});
  EXPECT_EQ(run.status, 70);
  EXPECT_EQ(run.standard_error,
            report(70, 63) + "uncool: uncool.ltr: read-only file system (error 70)\n");
  EXPECT_EQ(read_file(table), pairs(3));
  EXPECT_FALSE(fs::exists(file_system / "uncool.ltr"));
}

// Every pair that fitted stays; the first that did not is reported at the write of its text.
TEST(HostFailuresTest, AFullDiskKeepsEveryPairThatFitted) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  const std::string table = directory / "table.ltr";
  write_file(table, pairs(100));
  {
    SCOPED_TRACE("/dev/full");
    fs::create_symlink("/dev/full", directory / "uncool.ltr");
    const ProcessRun run = run_uncool(directory.path(), {"table.ltr"});
    EXPECT_EQ(run.status, 61);
    EXPECT_EQ(testing::first_line(run.standard_error), report(61, 182));
    EXPECT_EQ(read_file(table), pairs(100));
    fs::remove(directory / "uncool.ltr");
  }

  // One page of room, a whole number of pairs; the table has a thousand pairs more.
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t table_pairs = page / 4 + 1000;
  SmallFileSystem file_system(page);
  if (!file_system.made()) GTEST_SKIP() << "no tmpfs can be mounted here";
  SCOPED_TRACE("a small tmpfs");
  write_file(table, pairs(table_pairs));
  const ProcessRun run = run_uncool(file_system.path(), {table});
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(testing::first_line(run.standard_error), report(61, 182));
  EXPECT_EQ(read_file(table), pairs(table_pairs));
  const std::string kept = read_file(file_system / "uncool.ltr");
  EXPECT_EQ(kept.size(), page);
  EXPECT_EQ(kept, swapped_pairs(table_pairs).substr(0, kept.size()));
}

// A file size limit is a full disk: every byte up to the limit is in "uncool.ltr", and the write
// that meets it, of a pair (182) or of its line end (184), reports 61, a limit of 0 at the first
// pair. A table on a pipe that the limit keeps from being copied whole is reported as one too
// large for the memory. The limit holds for the caught standard error too, so where it would cut
// the report short the run is on a terminal, which no file size limit reaches.
TEST(HostFailuresTest, AFileSizeLimitIsAFullDisk) {
  constexpr size_t kPairs = 10000;
  struct Case {
    const char* name;
    rlim_t limit;
    bool table_on_a_pipe;
    int status;
    std::string report;
  };
  const Case cases[] = {
      {"a limit of 0", 0, false, 61, report(61, 182)},
      {"a limit of 1 byte", 1, false, 61, report(61, 182)},
      {"the limit inside a pair", 8 * 1024 + 1, false, 61, report(61, 182)},
      {"the limit inside a line end", 8 * 1024 + 3, false, 61, report(61, 184)},
      {"a pipe longer than the limit", 8 * 1024, true, 7, report(7, 38)},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    testing::ProcessOptions options;
    options.file_size_limit = c.limit;
    const bool on_terminal = c.limit < c.report.size();
    if (on_terminal) options.streams = testing::Streams::kTerminal;
    std::string table = "table.ltr";
    if (c.table_on_a_pipe) {
      options.standard_input = pairs(kPairs);
      table = "-";
    } else {
      write_file(directory / table, pairs(kPairs));
    }
    const ProcessRun run = run_uncool(directory.path(), {table}, options);
    if (on_terminal && !run.started) GTEST_SKIP() << "no pseudo-terminal can be made here";
    EXPECT_EQ(run.ending_signal, 0) << c.name << ": killed by signal " << run.ending_signal;
    EXPECT_EQ(run.status, c.status) << c.name;
    if (on_terminal) {
      // The screen shows the report without its trailing blank and line end.
      const std::string text = c.report.substr(0, c.report.size() - 2);
      EXPECT_NE(run.terminal.find(text), std::string::npos) << c.name << ": " << run.terminal;
    } else {
      EXPECT_EQ(testing::first_line(run.standard_error), c.report) << c.name;
    }
    if (c.table_on_a_pipe) {
      EXPECT_FALSE(fs::exists(directory / "uncool.ltr")) << c.name;
    } else {
      EXPECT_EQ(read_file(directory / "uncool.ltr"),
                swapped_pairs(kPairs).substr(0, static_cast<size_t>(c.limit)))
          << c.name;
    }
  }
}

// No descriptor left is no handle left (67), at the open of the table, whichever kind of table it
// is and however few descriptors are left: with only its standard streams (or none at all) the
// program cannot open a disk table nor take its own descriptor of standard input, and with one
// more it opens the pipe's name but cannot make the copy of it that it reads. Each on its own, so
// that a loader that cannot start the program under one limit skips that one alone.
struct NoDescriptorCase {
  const char* name;
  rlim_t limit;
  const char* table;  // "table.ltr", a disk table; else standard input, a pipe
};

class NoDescriptorLeftIsNoHandleLeft : public ::testing::TestWithParam<NoDescriptorCase> {};

TEST_P(NoDescriptorLeftIsNoHandleLeft, AtTheOpenOfTheTable) {
  if (const auto why = testing::no_free_descriptor_unsupported()) GTEST_SKIP() << *why;
  const NoDescriptorCase& c = GetParam();
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  testing::ProcessOptions options;
  options.descriptor_limit = c.limit;
  const bool on_a_pipe = std::string(c.table) != "table.ltr";
  if (on_a_pipe) {
    options.standard_input = pairs(3);
  } else {
    write_file(directory / c.table, pairs(3));
  }
  const ProcessRun run = run_uncool(directory.path(), {c.table}, options);
  if (const auto why = testing::not_loaded(run)) GTEST_SKIP() << *why;
  EXPECT_EQ(run.status, 67);
  EXPECT_EQ(testing::first_line(run.standard_error), report(67, 38));
  EXPECT_FALSE(fs::exists(directory / "uncool.ltr"));
}

INSTANTIATE_TEST_SUITE_P(
    HostFailuresTest, NoDescriptorLeftIsNoHandleLeft,
    ::testing::Values(NoDescriptorCase{"a_disk_table", 3, "table.ltr"},
                      NoDescriptorCase{"a_disk_table_without_any_descriptor", 0, "table.ltr"},
                      NoDescriptorCase{"standard_input_without_any_descriptor", 0, "-"},
                      NoDescriptorCase{"standard_input_with_its_streams_alone", 3, "-"},
                      NoDescriptorCase{"a_table_on_a_pipe_by_its_name", 4, "/dev/stdin"}),
    [](const ::testing::TestParamInfo<NoDescriptorCase>& param_info) { return param_info.param.name; });

// How far the process has read the file, by the offset of its descriptor open on it; nothing
// while it holds no descriptor on it.
std::optional<off_t> read_offset(pid_t pid, const fs::path& file) {
  const std::string process = "/proc/" + std::to_string(pid);
  std::error_code error;
  for (const fs::directory_entry& fd : fs::directory_iterator(process + "/fd", error)) {
    std::error_code ignored;
    if (fs::read_symlink(fd.path(), ignored) != file) continue;
    std::ifstream info(process + "/fdinfo/" + fd.path().filename().string());
    std::string field;
    long long offset = 0;
    if (info >> field >> offset && field == "pos:") return static_cast<off_t>(offset);
  }
  return std::nullopt;
}

// Takes the traced program one system call at a time until it has read at least `from` bytes of
// the file but not all `size` of them, then makes the change while it is held there and lets it
// go on untraced; whether it was held so. Each read ends on a system call, so the program cannot
// read past the point while the test looks: nothing here depends on how fast either runs.
// The traced program's next stop, as waitpid gives it; nothing once it has ended, which is left
// for the run to be waited for.
std::optional<int> next_stop(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0 ||
      info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
    return std::nullopt;
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return std::nullopt;
  return status;
}

bool change_while_reading(pid_t pid, const fs::path& file, off_t from, off_t size,
                          const std::function<void()>& change) {
  if (!next_stop(pid)) return false;  // its stop as it starts
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int signal_to_pass = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal_to_pass) != 0) return false;
    signal_to_pass = 0;
    const std::optional<int> status = next_stop(pid);
    if (!status) return false;
    if (WSTOPSIG(*status) != (SIGTRAP | 0x80)) {
      signal_to_pass = WSTOPSIG(*status);  // a signal of its own, delivered as it comes
      continue;
    }
    const std::optional<off_t> offset = read_offset(pid, file);
    if (offset && *offset >= from && *offset < size) break;
  }
  change();
  ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
  return true;
}

// The filler's length below: a table cut at the end of any read of the host's read-ahead (the
// one place the program may be stopped at, and the table then cut or removed under it) holds a
// part of a filler line that ends in no piece of exactly two characters, which would rightly be
// a pair. A line is read in pieces of 255 characters.
constexpr size_t kFillerDashes = 1024;
constexpr size_t kFillerLine = 4 + kFillerDashes + 2;  // a pair, the dashes, CR LF
constexpr size_t kFilledPairs = 20000;

bool a_cut_at_leaves_a_pair(size_t offset) {
  const size_t into_line = offset % kFillerLine;
  return into_line > 4 && into_line - 4 <= kFillerDashes && (into_line - 4) % 255 == 2;
}

TEST(HostFailuresTest, NoReadOfTheTruncatedTableEndsInAPairOfDashes) {
  constexpr size_t kTableBytes = kFilledPairs * kFillerLine;
  constexpr size_t kRead = host::BufferedHostFile::kBufferBytes;
  for (size_t offset = kRead; offset < kTableBytes; offset += kRead) {
    EXPECT_FALSE(a_cut_at_leaves_a_pair(offset)) << "cut at " << offset;
  }
  EXPECT_NE(kFillerDashes % 255, 2u) << "a whole filler line";
  // The rule itself, where it does cut so: 512 dashes are pieces of 255, 255 and 2.
  EXPECT_TRUE(a_cut_at_leaves_a_pair(4 + 512));
  EXPECT_TRUE(a_cut_at_leaves_a_pair(3 * kFillerLine + 4 + 2));
  EXPECT_FALSE(a_cut_at_leaves_a_pair(4 + 513));
  EXPECT_FALSE(a_cut_at_leaves_a_pair(2));
}

// A table that shrinks or goes while the program reads it: the run ends normally with the pairs
// read up to then, whole, in order; nothing is made up and the program is not killed.
TEST(HostFailuresTest, ATableTruncatedOrRemovedWhileReadEndsCleanly) {
  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why;
  // Each pair followed by a long line that is dropped, so that reading takes a while.
  constexpr size_t kPairs = kFilledPairs;
  const std::string filler = std::string(kFillerDashes, '-') + "\r\n";
  constexpr off_t kLine = kFillerLine;
  std::string table;
  std::string all_swapped;
  const std::string each = pairs(kPairs);
  const std::string each_swapped = swapped_pairs(kPairs);
  for (size_t i = 0; i < kPairs; ++i) {
    table += each.substr(i * 4, 4) + filler;
    all_swapped += each_swapped.substr(i * 4, 4);
  }
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
    bool all_pairs;  // the whole table is still read
  };
  const Case cases[] = {
      {"truncated to nothing",
       [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 0), 0); }, false},
      {"truncated in the middle of a line",
       [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 1000 * kLine + 3), 0); },
       false},
      {"removed", [](const std::string& path) { EXPECT_EQ(::unlink(path.c_str()), 0); }, true},
  };
  for (const Case& c : cases) {
    bool caught = false;
    {
      TemporaryDirectory directory;
      ASSERT_TRUE(directory.made());
      const std::string path = directory / "table.ltr";
      write_file(path, table);
      testing::ProcessOptions options;
      options.traced = true;
      options.while_running = [&](pid_t pid) {
        caught = change_while_reading(pid, fs::canonical(path), 100 * kLine,
                                      static_cast<off_t>(table.size()), [&] { c.change(path); });
      };
      const ProcessRun run = run_uncool(directory.path(), {"table.ltr"}, options);
      if (run.status == 122) {
        GTEST_SKIP() << "no program can be traced here (qemu-user has no ptrace)";
      }
      EXPECT_EQ(run.status, 0) << c.name;
      EXPECT_EQ(run.standard_error, "") << c.name;
      const std::string kept = read_file(directory / "uncool.ltr");
      EXPECT_EQ(kept.size() % 4, 0u) << c.name;
      EXPECT_EQ(kept, all_swapped.substr(0, kept.size())) << c.name;
      if (c.all_pairs) {
        EXPECT_EQ(kept.size(), all_swapped.size()) << c.name;
      } else {
        EXPECT_LT(kept.size(), all_swapped.size()) << c.name << ": the change came too late";
      }
    }
    EXPECT_TRUE(caught) << c.name << ": not held while it read the table";
  }
}

// The table under a second name as "uncool.ltr" is refused before anything is written to it.
TEST(HostFailuresTest, TheTableUnderASecondNameIsRefusedAndKept) {
  struct Case {
    const char* name;
    // Makes the second name from table.ltr; gives the table's name for the command line.
    std::function<std::string(const TemporaryDirectory&)> make_second_name;
    std::string table_path;  // where the table's bytes are then
  };
  const Case cases[] = {
      {"a hard link as uncool.ltr",
       [](const TemporaryDirectory& d) {
         fs::create_hard_link(d / "table.ltr", d / "uncool.ltr");
         return std::string("table.ltr");
       },
       "table.ltr"},
      {"a symbolic link as uncool.ltr",
       [](const TemporaryDirectory& d) {
         fs::create_symlink("table.ltr", d / "uncool.ltr");
         return std::string("table.ltr");
       },
       "table.ltr"},
      {"a symbolic link named as the table",
       [](const TemporaryDirectory& d) {
         fs::rename(d / "table.ltr", d / "uncool.ltr");
         fs::create_symlink("uncool.ltr", d / "link.ltr");
         return std::string("link.ltr");
       },
       "uncool.ltr"},
      {"uncool.ltr named through its parent directory",
       [](const TemporaryDirectory& d) {
         fs::rename(d / "table.ltr", d / "uncool.ltr");
         return "../" + fs::path(d.path()).filename().string() + "/uncool.ltr";
       },
       "uncool.ltr"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "table.ltr", pairs(3));
    const std::string name = c.make_second_name(directory);
    const ProcessRun run = run_uncool(directory.path(), {name});
    EXPECT_EQ(run.status, 75) << c.name;
    EXPECT_EQ(testing::first_line(run.standard_error), report(75, 63)) << c.name;
    EXPECT_EQ(read_file(directory / c.table_path), pairs(3)) << c.name;
  }
}

}  // namespace
}  // namespace uncool
