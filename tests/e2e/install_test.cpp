// `cmake --install` of this build puts both programs, both manual pages and the documents a user
// reads where a system looks for them; the files that only the Debian package carries stay out.
// What is installed names the documents where this build's prefix puts them, and the example
// scenarios run on the installed uncool-pc.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/shell_quoted.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::TemporaryDirectory;
using testing::shell_quoted;

// Holds the build's install records (its manifest, the folders made) for one test at a time:
// tests that install run side by side, and an uninstall reads the records of its own install.
class InstallRecordsHeld {
 public:
  InstallRecordsHeld()
      : fd_(::open(UNCOOL_BUILD_DIR "/install_records.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  InstallRecordsHeld(const InstallRecordsHeld&) = delete;
  InstallRecordsHeld& operator=(const InstallRecordsHeld&) = delete;
  ~InstallRecordsHeld() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

// The installation into a fresh prefix; empty when it failed.
std::string installed_into(const TemporaryDirectory& prefix) {
  const InstallRecordsHeld held;
  const std::string command = shell_quoted(UNCOOL_CMAKE_COMMAND) + " --install " +
                              shell_quoted(UNCOOL_BUILD_DIR) + " --prefix " +
                              shell_quoted(prefix.path()) + " >/dev/null 2>&1 </dev/null";
  return std::system(command.c_str()) == 0 ? prefix.path() : std::string();
}

// What a command prints on its standard output.
std::string output_of(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    ::pclose(pipe);
  }
  return output;
}

const std::string kDocs = UNCOOL_INSTALL_DOCDIR;

TEST(InstallTest, PutsTheProgramsTheManualPagesAndTheDocuments) {
  TemporaryDirectory prefix;
  ASSERT_TRUE(prefix.made());
  ASSERT_FALSE(installed_into(prefix).empty());

  std::set<std::string> installed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.path())) {
    if (!entry.is_directory()) {
      installed.insert(std::filesystem::relative(entry.path(), prefix.path()).string());
    }
  }
  const std::set<std::string> expected = {
      "bin/uncool",
      "bin/uncool-pc",
      "share/man/man1/uncool.1.gz",
      "share/man/man1/uncool-pc.1.gz",
      kDocs + "/README.md",
      kDocs + "/scenario.md",
      kDocs + "/scenario.schema.json",
      kDocs + "/transcript.schema.json",
      kDocs + "/LICENSE",
      kDocs + "/examples/cool.ltr",
      kDocs + "/examples/conversion.expect.json",
      kDocs + "/examples/conversion.scenario.json",
      kDocs + "/examples/report.expect.json",
      kDocs + "/examples/report.scenario.json",
      kDocs + "/examples/keyboard_break.expect.json",
      kDocs + "/examples/keyboard_break.scenario.json",
      kDocs + "/examples/serial_line.expect.json",
      kDocs + "/examples/serial_line.scenario.json",
  };
  EXPECT_EQ(installed, expected);
  EXPECT_EQ(read_file(prefix / kDocs + "/examples/cool.ltr"),
            read_file(UNCOOL_SOURCE_DIR "/examples/cool.ltr"));
}

// The manual pages, uncool-pc's help and the README name the documents where the prefix this
// build was configured with puts them; the README speaks of nothing only a source tree has.
TEST(InstallTest, WhatIsInstalledNamesTheDocumentsWhereTheyAre) {
  TemporaryDirectory prefix;
  ASSERT_TRUE(prefix.made());
  ASSERT_FALSE(installed_into(prefix).empty());
  const std::string guide = UNCOOL_INSTALLED_DOC_DIR "/scenario.md";
  for (const char* page : {"uncool.1.gz", "uncool-pc.1.gz"}) {
    const std::string text =
        output_of("gzip -dc " + shell_quoted(prefix / "share/man/man1/" + page));
    EXPECT_NE(text.find(guide), std::string::npos) << page;
    if (std::string(UNCOOL_INSTALLED_DOC_DIR) != "/usr/share/doc/uncool") {
      EXPECT_EQ(text.find("/usr/share/doc/uncool"), std::string::npos) << page;
    }
  }
  testing::ProcessOptions options;
  options.program = prefix / "bin/uncool-pc";
  const testing::ProcessRun help = testing::run_uncool(prefix.path(), {"--help"}, options);
  EXPECT_NE(help.standard_output.find(guide), std::string::npos) << help.standard_output;

  const std::string readme = read_file(prefix / kDocs + "/README.md");
  EXPECT_NE(readme.find(guide), std::string::npos);
  for (const char* only_in_the_source : {"build/", "tests/scenarios", "docs/"}) {
    EXPECT_EQ(readme.find(only_in_the_source), std::string::npos) << only_in_the_source;
  }
}

// Each example scenario runs on the installed uncool-pc exactly as the test suite's copy runs on
// the built one: the same status, the same transcript.
TEST(InstallTest, TheExampleScenariosRunOnTheInstalledProgram) {
  TemporaryDirectory prefix;
  ASSERT_TRUE(prefix.made());
  ASSERT_FALSE(installed_into(prefix).empty());
  struct Case {
    const char* example;
    const char* source;  // under tests/scenarios/, without .scenario.json
  };
  const Case cases[] = {
      {"conversion", "conversion/worked_example"},
      {"report", "files/missing_table"},
      {"keyboard_break", "keyboard/ctrl_break_before_the_pass_ends_it_quietly"},
      {"serial_line", "serial/lines_sent_with_cr_lf"},
  };
  std::vector<std::string> examples;
  for (const Case& c : cases) {
    testing::ProcessOptions installed;
    installed.program = prefix / "bin/uncool-pc";
    const std::string example = prefix / kDocs + "/examples/" + c.example + ".scenario.json";
    const testing::ProcessRun run = testing::run_uncool(prefix.path(), {example}, installed);
    testing::ProcessOptions built;
    built.program = UNCOOL_PC_BINARY;
    const std::string source = std::string(UNCOOL_SCENARIO_DIR "/") + c.source + ".scenario.json";
    const testing::ProcessRun reference = testing::run_uncool(prefix.path(), {source}, built);
    EXPECT_EQ(run.status, 0) << c.example << ": " << run.standard_error;
    EXPECT_EQ(run.status, reference.status) << c.example;
    EXPECT_NE(run.standard_output.find("\"exit_code\""), std::string::npos) << c.example;
    EXPECT_EQ(run.standard_output, reference.standard_output) << c.example;
    examples.push_back(example);
  }
  // And each holds what it expects, beside it, by the installed uncool-pc's own check.
  examples.insert(examples.begin(), "--check");
  testing::ProcessOptions installed;
  installed.program = prefix / "bin/uncool-pc";
  const testing::ProcessRun check = testing::run_uncool(prefix.path(), examples, installed);
  EXPECT_EQ(check.status, 0) << check.standard_output << check.standard_error;
  EXPECT_NE(check.standard_output.find("4 ok, 0 failed"), std::string::npos) << check.standard_output;
}

// The uninstall target takes back every file the install put in place and the folders it made,
// and leaves a folder that was there before, and what else came into it, as it was.
TEST(InstallTest, UninstallTakesBackTheFilesAndTheFoldersItMade) {
  // Into a prefix of its own, or staged under DESTDIR (the manifest then names the files without
  // it, and the uninstall must add it, not reach for the configured prefix itself).
  for (const bool staged : {false, true}) {
    SCOPED_TRACE(staged ? "staged under DESTDIR" : "into a prefix");
    TemporaryDirectory root;
    ASSERT_TRUE(root.made());
    // bin/ is there before, with a file of its own; nothing else of the prefix is.
    const std::string prefix =
        staged ? root / ("stage" + std::string(UNCOOL_INSTALL_PREFIX)) : root / "prefix";
    std::filesystem::create_directories(prefix + "/bin");
    host::testing::write_file(prefix + "/bin/other", "");
    const InstallRecordsHeld held;
    const std::string environment =
        staged ? "DESTDIR=" + shell_quoted(root / "stage") + " " : std::string();
    const std::string install = environment + shell_quoted(UNCOOL_CMAKE_COMMAND) + " --install " +
                                shell_quoted(UNCOOL_BUILD_DIR) +
                                (staged ? std::string() : " --prefix " + shell_quoted(prefix)) +
                                " >/dev/null 2>&1 </dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(prefix + "/bin/uncool"));
    const std::string uninstall = environment + shell_quoted(UNCOOL_CMAKE_COMMAND) + " --build " +
                                  shell_quoted(UNCOOL_BUILD_DIR) +
                                  " --target uninstall >/dev/null 2>&1 </dev/null";
    ASSERT_EQ(std::system(uninstall.c_str()), 0);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
      left.insert(std::filesystem::relative(entry.path(), root.path()).string());
    }
    const std::string kept = std::filesystem::relative(prefix, root.path()).string();
    std::set<std::string> expected{kept, kept + "/bin", kept + "/bin/other"};
    for (auto folder = std::filesystem::path(kept).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
      expected.insert(folder.string());
    }
    EXPECT_EQ(left, expected);
  }
}

}  // namespace
}  // namespace uncool
