// After the report, the built uncool says on standard error, in one line, what failed; and of a
// table whose lines end in LF alone, that they are no lines to it. The report stays the first line.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/descriptor_limit.h"
#include "support/host_test_files.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::ProcessRun;
using testing::run_uncool;

// The way on: the CRs added to a copy of a file, or, for standard input, which has been read, on
// the way in.
std::string way_on(const std::string& name, const std::string& sed) {
  return name == "-" ? "... | " + sed + " | uncool -\n"
                     : sed + " " + name + " > dos.ltr; then: uncool dos.ltr\n";
}

std::string lf_line(const std::string& name) {
  return "uncool: " + name +
         ": no line ends in a carriage return (CR); lines ending in LF alone are not lines here. "
         "Add the CRs first: " +
         way_on(name, "sed 's/$/\\r/'");
}

std::string lf_cr_line(const std::string& name) {
  return "uncool: " + name +
         ": no pair was converted, and its line feeds (LF) are part of its lines: a line ends in "
         "CR or CR LF here, and an LF before the CR belongs to the line. Make the line ends CR LF "
         "first: " +
         way_on(name, "sed 's/\\r//g; s/$/\\r/'");
}

TEST(FailureExplanationTest, TheReportIsFollowedByWhatFailedInWords) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string standard_error;
  };
  const Case cases[] = {
      {"a table that does not exist",
       {"nosuch.ltr"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: nosuch.ltr: the table does not exist (error 53)\n"},
      {"no table",
       {},
       64,
       "Error 64  at pgm-ctr: 38 \nuncool: no table named (error 64)\n"
       "Try 'uncool --help' for more information.\n"},
      {"an option that is no option",
       {"-x"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: -x: the table does not exist (error 53)\n"
       "uncool: the only options are --help and --version; name such a file ./-x\n"},
      {"words joined into one name",
       {"my", "table.ltr"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: 'my table.ltr': the table does not exist (error 53)\n"},
      {"a full disk",
       {"table.ltr"},
       61,
       "Error 61  at pgm-ctr: 182 \nuncool: uncool.ltr: the disk is full (error 61)\n"},
      {"a missing serial port",
       {"COM1:9600,N,8,1"},
       68,
       "Error 68  at pgm-ctr: 38 \n"
       "uncool: COM1:9600,N,8,1: the serial port is not present: "
       "UNCOOL_COM1=/nonexistent/uncool-serial-port: no such device (error 68)\n"},
      {"a table with line feeds alone", {"lf.ltr"}, 0, lf_line("lf.ltr")},
      {"a table that converts", {"cr.ltr"}, 0, ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "table.ltr", "ab\r\n");
    write_file(directory / "lf.ltr", "ab\ncd\n");
    write_file(directory / "cr.ltr", "ab\r\ncd\n");
    if (c.arguments == std::vector<std::string>{"table.ltr"}) {
      std::filesystem::create_symlink("/dev/full", directory / "uncool.ltr");
    }
    const ProcessRun run = run_uncool(directory.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.standard_error, c.standard_error) << c.name;
  }
}

// Line feeds alone are named whatever the table is read from, once the report has been given;
// a pipe's are those of its copy. Line feeds that are part of lines although CRs came are named
// where no pair came of the table.
TEST(FailureExplanationTest, LineFeedsAloneAreNamedAfterTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string standard_input;
    std::string standard_error;
  };
  // Longer than a piece of 255 characters: one long line read in pieces.
  std::string long_table;
  while (long_table.size() < 257) long_table += "ab\n";
  const Case cases[] = {
      {"a pipe", {"-"}, "ab\ncd\n", lf_line("-")},
      {"a name with a blank", {"my", "lf.ltr"}, "", lf_line("'my lf.ltr'")},
      {"a long table", {"long.ltr"}, "", lf_line("long.ltr")},
      {"a carriage return after the line feeds", {"-"}, "ab\ncd\r\n", lf_cr_line("-")},
      {"LF CR line ends", {"-"}, "ab\n\rcd\n\r", lf_cr_line("-")},
      {"LF CR line ends that still give a pair", {"-"}, "ab\n\rcd\n\r\rxy\r", ""},
      {"CR LF line ends", {"-"}, "ab\r\ncd\r\n\n\n", ""},
      {"CR LF line ends and no pair", {"-"}, "abc\r\ncde\r\n", ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "my lf.ltr", "ab\n");
    write_file(directory / "long.ltr", long_table);
    testing::ProcessOptions options;
    options.standard_input = c.standard_input;
    const ProcessRun run = run_uncool(directory.path(), c.arguments, options);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.standard_error, c.standard_error) << c.name;
  }
}

// A run-time error and line feeds alone: the report, the line for the error, then the one for
// the line ends.
TEST(FailureExplanationTest, TheLineEndsComeAfterTheFailure) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  // A piece of 255 characters, then "b" LF: a pair, whose write meets the full disk.
  write_file(directory / "lf.ltr", std::string(255, 'a') + "b\n");
  std::filesystem::create_symlink("/dev/full", directory / "uncool.ltr");
  const ProcessRun run = run_uncool(directory.path(), {"lf.ltr"});
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(run.standard_error, "Error 61  at pgm-ctr: 182 \n"
                                "uncool: uncool.ltr: the disk is full (error 61)\n" +
                                    lf_line("lf.ltr"));
}

// Where one number covers several causes, the line names the one the host met; a serial port not
// present names the device tried, what chose it and what it met.
TEST(FailureExplanationTest, TheLineNamesTheCauseTheHostMet) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const TemporaryDirectory&, testing::ProcessOptions&)> setup;
    std::vector<std::string> arguments;
    int status;
    std::string standard_error;
  };
  const auto pairs = [](int count) {
    std::string table;
    for (int i = 0; i < count; ++i) table += "ab\r\n";
    return table;
  };
  const Case cases[] = {
      {"a directory as the table",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         fs::create_directory(d / "adir");
       },
       {"adir"},
       75,
       "Error 75  at pgm-ctr: 38 \nuncool: adir: is a directory (error 75)\n"},
      {"a directory as the output",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         fs::create_directory(d / "uncool.ltr");
       },
       {"t.ltr"},
       75,
       "Error 75  at pgm-ctr: 63 \nuncool: uncool.ltr: is a directory (error 75)\n"},
      {"the table as the output",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         write_file(d / "uncool.ltr", "ab\r\n");
       },
       {"uncool.ltr"},
       75,
       "Error 75  at pgm-ctr: 63 \nuncool: uncool.ltr: is the table being read (error 75)\n"},
      {"a loop of symbolic links",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         fs::create_symlink("lb", d / "la");
         fs::create_symlink("la", d / "lb");
       },
       {"la"},
       76,
       "Error 76  at pgm-ctr: 38 \nuncool: la: a loop of symbolic links (error 76)\n"},
      {"a file on the way",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) { write_file(d / "f", ""); },
       {"f/x"},
       76,
       "Error 76  at pgm-ctr: 38 \nuncool: f/x: a part of the path is not a directory (error "
       "76)\n"},
      {"a table of 4 GiB",
       [](const TemporaryDirectory& d, testing::ProcessOptions&) {
         const std::string path = d / "big.ltr";
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
         ASSERT_GE(fd, 0);
         EXPECT_EQ(::ftruncate(fd, off_t{1} << 32), 0);
         ::close(fd);
       },
       {"big.ltr"},
       51,
       "Error 51  at pgm-ctr: 38 \nuncool: big.ltr: the table is 4 GiB or more (error 51)\n"},
      // Room for 50 pairs and for what standard error is told.
      {"the file size limit",
       [&](const TemporaryDirectory&, testing::ProcessOptions& options) {
         options.file_size_limit = 200;
       },
       {"t.ltr"},
       61,
       "Error 61  at pgm-ctr: 182 \nuncool: uncool.ltr: the file size limit (ulimit -f) is "
       "reached (error 61)\n"},
      {"the file size limit before a stream is copied",
       [&](const TemporaryDirectory&, testing::ProcessOptions& options) {
         options.file_size_limit = 8 * 1024;
         options.standard_input = pairs(10000);
       },
       {"-"},
       7,
       "Error 7  at pgm-ctr: 38 \nuncool: -: the file size limit (ulimit -f) keeps the table "
       "from being copied (error 7)\n"},
      {"no descriptor left",
       [](const TemporaryDirectory&, testing::ProcessOptions& options) {
         options.descriptor_limit = 3;
       },
       {"t.ltr"},
       67,
       "Error 67  at pgm-ctr: 38 \nuncool: t.ltr: no descriptor left (ulimit -n) (error 67)\n"},
      {"a serial port's missing device",
       [](const TemporaryDirectory&, testing::ProcessOptions& options) {
         options.environment = {"UNCOOL_COM1=/nonexistent/ttyUSB7"};
       },
       {"COM1:9600,N,8,1"},
       68,
       "Error 68  at pgm-ctr: 38 \nuncool: COM1:9600,N,8,1: the serial port is not present: "
       "UNCOOL_COM1=/nonexistent/ttyUSB7: no such device (error 68)\n"},
      {"a serial port's device that is a file, named as given",
       [](const TemporaryDirectory& d, testing::ProcessOptions& options) {
         options.environment = {"UNCOOL_COM2=" + (d / "t.ltr")};
       },
       {"COM2:"},
       68,
       "Error 68  at pgm-ctr: 38 \nuncool: 'COM2:': the serial port is not present: "
       "UNCOOL_COM2=DIR/t.ltr: is not a character device (error 68)\n"},
      {"a serial port's device that is no terminal",
       [](const TemporaryDirectory&, testing::ProcessOptions& options) {
         options.environment = {"UNCOOL_COM1=/dev/null"};
       },
       {"com1:9600"},
       68,
       "Error 68  at pgm-ctr: 38 \nuncool: com1:9600: the serial port is not present: "
       "UNCOOL_COM1=/dev/null: is not a terminal (error 68)\n"},
      {"a name with an escape byte",
       [](const TemporaryDirectory&, testing::ProcessOptions&) {},
       {"e\033]2;owned\a.ltr"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: 'e'$'\\033'']2;owned'$'\\a''.ltr': the table does "
       "not exist (error 53)\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "t.ltr", pairs(100));
    testing::ProcessOptions options;
    c.setup(directory, options);
    // Where a program under a limit that leaves no descriptor free cannot run here (a sanitizer's
    // run-time wants descriptors of its own), that case has nothing to tell.
    if (options.descriptor_limit) {
      if (const auto why = testing::no_free_descriptor_unsupported()) {
        std::cerr << c.name << ": not run: " << *why << "\n";
        continue;
      }
    }
    const ProcessRun run = run_uncool(directory.path(), c.arguments, options);
    // A descriptor limit that leaves the loader too few: nothing to learn of that case here.
    if (const auto why = testing::not_loaded(run)) {
      std::cerr << c.name << ": not run: " << *why << "\n";
      continue;
    }
    EXPECT_EQ(run.status, c.status) << c.name;
    std::string standard_error = run.standard_error;
    for (size_t at; (at = standard_error.find(directory.path())) != std::string::npos;) {
      standard_error.replace(at, directory.path().size(), "DIR");
    }
    EXPECT_EQ(standard_error, c.standard_error) << c.name;
  }
}

// A table that uncool.ltr does not undo is named after the run, whatever its status, and the run
// and uncool.ltr are as they would be without it.
TEST(FailureExplanationTest, ATableThatUncoolLtrDoesNotUndoIsNamed) {
  std::string large;
  for (int i = 0; i < 200000; ++i) {
    large += std::string{static_cast<char>('a' + i % 26), 'z'} + "\r\n";
  }
  struct Case {
    const char* name;
    std::string table;
    bool full_disk;
    int status;
    std::string standard_error;
  };
  const Case cases[] = {
      {"pairs that undo", "// c\r\nab\r\nba\r\nab\r\ncd\r\nxyz\r\n", false, 0, ""},
      {"two replaced by one", "// c\r\nab\r\ncd\r\ncb\r\n", false, 0,
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "4)\n"},
      {"only the pairs written count", "ab\r\nb\r\ncbx\r\n//\r\n/b\r\n", false, 0,
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and / (line "
       "5)\n"},
      {"a large table", large, false, 0,
       "uncool: uncool.ltr does not undo t.ltr: there z replaces both a (line 1) and b (line "
       "2)\n"},
      {"a run that fails writes nothing, and so undoes", "ab\r\ncb\r\n", true, 61,
       "Error 61  at pgm-ctr: 182 \nuncool: uncool.ltr: the disk is full (error 61)\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "t.ltr", c.table);
    if (c.full_disk) std::filesystem::create_symlink("/dev/full", directory / "uncool.ltr");
    const ProcessRun run = run_uncool(directory.path(), {"t.ltr"});
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.standard_error, c.standard_error) << c.name;
  }
}

// A run that a file size limit ends after two pairs that collide: the failure, then the table.
// Standard error is a pipe, which the limit does not hold.
TEST(FailureExplanationTest, TheUndoingLineComesAfterTheFailure) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "t.ltr", "ab\r\ncb\r\nxy\r\n");
  int error_pipe[2];
  ASSERT_EQ(::pipe2(error_pipe, O_CLOEXEC), 0);
  testing::ProcessOptions options;
  options.file_size_limit = 8;
  options.standard_error = error_pipe[1];
  const ProcessRun run = run_uncool(directory.path(), {"t.ltr"}, options);
  ::close(error_pipe[1]);
  std::string standard_error;
  char buffer[4096];
  for (ssize_t got; (got = ::read(error_pipe[0], buffer, sizeof buffer)) > 0;) {
    standard_error.append(buffer, static_cast<size_t>(got));
  }
  ::close(error_pipe[0]);
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(standard_error,
            "Error 61  at pgm-ctr: 182 \n"
            "uncool: uncool.ltr: the file size limit (ulimit -f) is reached (error 61)\n"
            "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
            "2)\n");
  EXPECT_EQ(host::testing::read_file(directory / "uncool.ltr"), "ba\r\nbc\r\n");
}

// In a root without /proc, /dev/stdin names nothing: the line says to read standard input with
// "-", which needs no /proc.
TEST(FailureExplanationTest, AMissingDevStdinNamesTheWayWithoutProc) {
  if (UNCOOL_SANITIZED_BUILD) GTEST_SKIP() << "the sanitizers' run-time needs /proc to run at all";
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  if (!host::testing::SmallFileSystem::enter_own_mount_namespace()) {
    GTEST_SKIP() << "no mount namespace of its own here";
  }
  if (::mount("uncool-test", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0) {
    GTEST_SKIP() << "/proc cannot be covered here";
  }
  testing::ProcessOptions options;
  options.standard_input = std::string("ab\r\n");
  const ProcessRun run = run_uncool(directory.path(), {"/dev/stdin"}, options);
  ::umount2("/proc", MNT_DETACH);
  EXPECT_EQ(run.status, 53);
  EXPECT_EQ(run.standard_error,
            "Error 53  at pgm-ctr: 38 \n"
            "uncool: /dev/stdin: the table does not exist (error 53)\n"
            "uncool: /dev/stdin needs /proc, which is not there; standard input is read with: "
            "uncool -\n");
}

}  // namespace
}  // namespace uncool
