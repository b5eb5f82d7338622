/*
 * Builds small directory trees on disk and checks which host path resolve_dos_name picks for a DOS
 * name. The fixture's tree holds names that differ in case alone, so that the order of preference
 * shows; further tests add the user's spelling, trailing blanks, other drives and a directory that
 * cannot be listed. Paths are compared as strings, relative to the working directory unless the
 * name starts at the root, so the process must be in the fixture's directory.
 */
#include "platform/host/files/path_resolver.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/read_until_end.h"

namespace uncool::host {
namespace {

using testing::make_directory;
using testing::write_file;

// "/tmp/a" becomes "C:\TMP\A", so the directories on the way have to be found whatever their case.
// toupper is undefined for most negative values, hence the cast to unsigned char.
std::string upper_dos_name(const std::string& host_path) {
  std::string name = "C:";
  for (char c : host_path) {
    name += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

class HostPathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.made());
    working_.emplace(directory_.path());
    write_file("table.ltr", "ab\r\n");
    write_file("Mixed.Txt", "");
    make_directory("exact");
    // In byte order DUP comes first and dUp last, so reaching exact/dUp shows that an exact match
    // beats the first in order.
    for (const char* name : {"exact/DUP", "exact/Dup", "exact/dUp"}) write_file(name, "");
    make_directory("tie");
    // Neither name is ABC exactly. 'A' (65) sorts before 'a' (97), so TIE\ABC gives tie/Abc.
    for (const char* name : {"tie/aBc", "tie/Abc"}) write_file(name, "");
    make_directory("sub");
    write_file("sub/inner.txt", "");
    make_directory("kept");
    write_file("kept/Uncool.Ltr", "old");
  }

  testing::TemporaryDirectory directory_;
  std::optional<testing::WorkingDirectory> working_;
};

TEST_F(HostPathResolverTest, NamesReachTheirHostPaths) {
  struct Case {
    const char* name;
    // A std::string, not a char pointer, so that a row can carry a NUL: the last one passes 11
    // bytes, of which the nine before the NUL count.
    std::string dos_name;
    NameUse use;
    std::string host_path;
  };
  // The use decides what an unmatched name becomes: opening keeps it as given, creating lowers the
  // final part. Neither is a failure of the resolver, as the loop below checks.
  const Case cases[] = {
      {"upper case finds lower case", "TABLE.LTR", NameUse::kOpen, "table.ltr"},
      {"upper case finds mixed case", "MIXED.TXT", NameUse::kOpen, "Mixed.Txt"},
      {"exact match before the first in byte order", "exact/dUp", NameUse::kOpen, "exact/dUp"},
      {"first in byte order without an exact match", "TIE\\ABC", NameUse::kOpen, "tie/Abc"},
      {"backslash separates", "SUB\\INNER.TXT", NameUse::kOpen, "sub/inner.txt"},
      {"slash separates", "SUB/INNER.TXT", NameUse::kOpen, "sub/inner.txt"},
      {"doubled separator", "SUB\\\\INNER.TXT", NameUse::kOpen, "sub/inner.txt"},
      {"current drive", "C:TABLE.LTR", NameUse::kOpen, "table.ltr"},
      {"current drive in lower case", "c:SUB\\INNER.TXT", NameUse::kOpen, "sub/inner.txt"},
      {"root of the current drive", "C:\\", NameUse::kOpen, "/"},
      {"root without a drive", "\\", NameUse::kOpen, "/"},
      {"absolute name in upper case", upper_dos_name(directory_.path() + "/sub/inner.txt"),
       NameUse::kOpen, directory_.path() + "/sub/inner.txt"},
      {"missing file kept as given", "MISSING.TXT", NameUse::kOpen, "MISSING.TXT"},
      {"missing directory kept as given", "NODIR\\X.TXT", NameUse::kOpen, "NODIR/X.TXT"},
      {"new file in lower case", "UNCOOL.LTR", NameUse::kCreate, "uncool.ltr"},
      {"new file in a subdirectory", "SUB\\OUT.TXT", NameUse::kCreate, "sub/out.txt"},
      {"existing file in any case is used", "KEPT\\UNCOOL.LTR", NameUse::kCreate,
       "kept/Uncool.Ltr"},
      {"only the final part is lowered", "NODIR\\UNCOOL.LTR", NameUse::kCreate, "NODIR/uncool.ltr"},
      {"the name ends at a NUL", std::string("TABLE.LTR\0X", 11), NameUse::kOpen, "table.ltr"},
  };
  for (const Case& c : cases) {
    const ResolvedName resolved = resolve_dos_name(c.dos_name, c.use);
    EXPECT_FALSE(resolved.failed()) << c.name;
    EXPECT_EQ(resolved.host_path, c.host_path) << c.name;
  }
}

TEST_F(HostPathResolverTest, TheUsersSpellingWinsAndTrailingBlanksArePadding) {
  make_directory("spell");
  // 'C' sorts before 'c', so Cool.ltr is the answer by order, and getting cool.ltr shows the
  // effect of the spelling.
  for (const char* name : {"spell/Cool.ltr", "spell/cool.ltr"}) write_file(name, "");
  make_directory("upper");
  for (const char* name : {"upper/COOL.LTR", "upper/Cool.ltr"}) write_file(name, "");
  for (const char* name : {"Dir", "dir"}) make_directory(name);
  for (const char* name : {"Dir/x", "dir/x"}) write_file(name, "");
  make_directory("pad");
  write_file("pad/t.ltr", "");
  make_directory("padded");
  // Both names exist, so the blank must be tried as part of the name before it is dropped.
  for (const char* name : {"padded/t.ltr ", "padded/t.ltr"}) write_file(name, "");

  struct Case {
    const char* name;
    std::string dos_name;
    NameUse use;
    std::string spelling;
    std::string host_path;
  };
  // A spelling is a hint: it must be the same name apart from case and must exist, or the ordinary
  // order of preference applies.
  const Case cases[] = {
      {"the spelling wins", "SPELL\\COOL.LTR", NameUse::kOpen, "spell\\cool.ltr", "spell/cool.ltr"},
      {"without a spelling the first in byte order", "SPELL\\COOL.LTR", NameUse::kOpen, "",
       "spell/Cool.ltr"},
      {"a spelling of another name is none", "SPELL\\COOL.LTR", NameUse::kOpen, "spell\\other",
       "spell/Cool.ltr"},
      {"a spelling that names nothing leaves the exact match", "UPPER\\COOL.LTR", NameUse::kOpen,
       "upper\\cool.ltr", "upper/COOL.LTR"},
      {"directories are spelled too", "DIR\\X", NameUse::kOpen, "dir\\x", "dir/x"},
      {"with the current drive", "C:SPELL/COOL.LTR", NameUse::kOpen, "c:spell/cool.ltr",
       "spell/cool.ltr"},
      {"a trailing blank is padding", "PAD\\T.LTR ", NameUse::kOpen, "", "pad/t.ltr"},
      {"padding in the spelling too", "PAD\\T.LTR  ", NameUse::kOpen, "pad\\t.ltr  ", "pad/t.ltr"},
      {"a directory's padding", "PAD \\T.LTR", NameUse::kOpen, "", "pad/t.ltr"},
      {"a file named with the blank comes first", "PADDED\\T.LTR ", NameUse::kOpen, "",
       "padded/t.ltr "},
      {"created without the padding", "PAD\\NEW.LTR ", NameUse::kCreate, "", "pad/new.ltr"},
      {"blanks alone are no padding", "PAD\\ ", NameUse::kOpen, "", "pad/ "},
  };
  for (const Case& c : cases) {
    const ResolvedName resolved = resolve_dos_name(c.dos_name, c.use, c.spelling);
    EXPECT_FALSE(resolved.failed()) << c.name;
    EXPECT_EQ(resolved.host_path, c.host_path) << c.name;
  }
}

// DOS's open and create answer a drive that does not exist as a path not found.
TEST_F(HostPathResolverTest, OtherDrivesAreNoPath) {
  // table.ltr and sub/inner.txt exist in the working directory, so merely dropping the drive
  // letter would find the first two. "1:X" shows that a digit before the colon counts as a drive
  // too.
  for (const char* name : {"A:TABLE.LTR", "D:\\SUB\\INNER.TXT", "Z:", "1:X"}) {
    const ResolvedName resolved = resolve_dos_name(name, NameUse::kOpen);
    EXPECT_EQ(resolved.error_code, 3) << name;
    EXPECT_EQ(resolve_dos_name(name, NameUse::kCreate).error_code, 3) << name;
  }
}

// A directory that can be searched but not listed: the part is tried as given, then in lower
// case. Root lists every directory, so the lookups run in a child without that privilege.
TEST_F(HostPathResolverTest, UnlistableDirectoryIsTriedAsGivenThenInLowerCase) {
  make_directory("locked");
  for (const char* name : {"locked/UPPER.TXT", "locked/lower.txt", "locked/Mixed.txt"}) {
    write_file(name, "");
  }
  // A child that gives up root becomes another user and needs search permission on the working
  // directory to reach the names below it.
  ASSERT_EQ(::chmod(".", 0755), 0);
  // 0111 grants search without read: a known name can be looked up, but the names cannot be
  // listed. It comes after the files are made, which needs write permission.
  ASSERT_EQ(::chmod("locked", 0111), 0);

  struct Case {
    const char* name;
    const char* dos_name;
    NameUse use;
    const char* host_path;
  };
  const Case cases[] = {
      {"found as given", "LOCKED\\UPPER.TXT", NameUse::kOpen, "locked/UPPER.TXT"},
      {"found in lower case", "LOCKED\\LOWER.TXT", NameUse::kOpen, "locked/lower.txt"},
      {"mixed case cannot be found", "LOCKED\\MIXED.TXT", NameUse::kOpen, "locked/MIXED.TXT"},
      {"created in lower case", "LOCKED\\NEW.TXT", NameUse::kCreate, "locked/new.txt"},
  };

  int results[2];
  ASSERT_EQ(::pipe(results), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(results[0]);
    constexpr uid_t kNobody = 65534;
    // The group goes first, because after setuid the process may no longer change it. Exit code 77
    // tells the parent to skip.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(77);
    // If the listing still succeeds, the fallback would not be exercised, so this is a skip too.
    if (DIR* listed = ::opendir("locked")) {
      ::closedir(listed);
      ::_exit(77);
    }
    std::string answers;
    for (const Case& c : cases) answers += resolve_dos_name(c.dos_name, c.use).host_path + "\n";
    const bool written =
        ::write(results[1], answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(results[1]);
  // Read before waiting, so the child cannot block on a full pipe while the parent waits for it to
  // exit.
  const std::string answers = uncool::testing::read_until_end(results[0]);
  ::close(results[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot make a directory this process cannot list";
  ASSERT_EQ(WEXITSTATUS(status), 0);

  size_t start = 0;
  for (const Case& c : cases) {
    const size_t end = answers.find('\n', start);
    // Fatal because without a newline end + 1 would wrap to 0 and the search would start over.
    ASSERT_NE(end, std::string::npos) << c.name;
    EXPECT_EQ(answers.substr(start, end - start), c.host_path) << c.name;
    start = end + 1;
  }
}

}  // namespace
}  // namespace uncool::host
