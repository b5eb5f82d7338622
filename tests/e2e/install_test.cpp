// `cmake --install` of this build puts both programs, both manual pages and the documents a user
// reads where a system looks for them; the files that only the Debian package carries stay out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/host_test_files.h"
#include "support/shell_quoted.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::TemporaryDirectory;
using testing::shell_quoted;

TEST(InstallTest, PutsTheProgramsTheManualPagesAndTheDocuments) {
  TemporaryDirectory prefix;
  ASSERT_TRUE(prefix.made());
  const std::string command = shell_quoted(UNCOOL_CMAKE_COMMAND) + " --install " +
                              shell_quoted(UNCOOL_BUILD_DIR) + " --prefix " +
                              shell_quoted(prefix.path()) + " >/dev/null 2>&1 </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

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
      "share/doc/uncool/README.md",
      "share/doc/uncool/scenario.md",
      "share/doc/uncool/scenario.schema.json",
      "share/doc/uncool/LICENSE",
      "share/doc/uncool/examples/cool.ltr",
  };
  EXPECT_EQ(installed, expected);
  EXPECT_EQ(read_file(prefix / "share/doc/uncool/examples/cool.ltr"),
            read_file(UNCOOL_SOURCE_DIR "/examples/cool.ltr"));
}

}  // namespace
}  // namespace uncool
