#include "platform/host/files/temporary_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/host_test_files.h"

namespace uncool::host {
namespace {

// Both kinds are made in the directory asked for, can be written and read back, and leave no
// name in it.
TEST(TemporaryFileTest, EachKindIsMadeInTheDirectoryAndLeavesNoName) {
  testing::TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  struct Case {
    const char* name;
    TemporaryKind kind;
  };
  const Case cases[] = {
      {"unnamed", TemporaryKind::kUnnamed},
      {"named then unlinked", TemporaryKind::kNamedThenUnlinked},
  };
  for (const Case& c : cases) {
    TemporaryFile file = open_temporary_file(directory.path(), c.kind);
    if (c.kind == TemporaryKind::kUnnamed && file.error_number == EOPNOTSUPP) continue;
    ASSERT_TRUE(file.fd.valid()) << c.name << ": errno " << file.error_number;
    EXPECT_TRUE(std::filesystem::is_empty(directory.path())) << c.name;
    ASSERT_EQ(::write(file.fd.get(), "ab", 2), 2) << c.name;
    char back[2] = {};
    EXPECT_EQ(::pread(file.fd.get(), back, 2, 0), 2) << c.name;
    EXPECT_EQ(std::string(back, 2), "ab") << c.name;

    TemporaryFile elsewhere = open_temporary_file(directory / "missing", c.kind);
    EXPECT_FALSE(elsewhere.fd.valid()) << c.name;
    EXPECT_EQ(elsewhere.error_number, ENOENT) << c.name;
  }
}

}  // namespace
}  // namespace uncool::host
