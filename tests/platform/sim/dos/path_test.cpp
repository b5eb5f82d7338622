/*
 * Turns DOS path strings into checked and shortened components, then matches wildcard components
 * against file names. The first test compares the problem found and, for valid paths, the joined
 * form; the second passes parsed patterns to matches_pattern().
 */
#include "platform/sim/dos/path.h"

#include <gtest/gtest.h>

#include <string>

namespace uncool::sim {
namespace {

using Problem = DosPath::Problem;

TEST(DosPath, ReadsNamesIntoDosFields) {
  struct Case {
    const char* name;
    std::string given;
    Problem problem;
    const char* key;  // joined(), when valid
  };
  // Refused characters count even beyond the cut: "ABCDEFGHIJ;" is bad although just eight
  // characters would be kept. A NUL ends the text before the drive is looked for, so "D\0:" is a
  // file named D. Drive C and the root vanish from the key, while a diskette drive stays as "A:".
  const Case cases[] = {
      {"name cut to 8", "VERYLONGNAME.LTR", Problem::kNone, "VERYLONG.LTR"},
      {"extension cut to 3", "T.LTRX", Problem::kNone, "T.LTR"},
      {"directory cut to 8", "LONGDIR8XYZ\\IN.LTR", Problem::kNone, "LONGDIR8\\IN.LTR"},
      {"blank after the extension", "T.LTR ", Problem::kNone, "T.LTR"},
      {"blank after the name", "T .LTR", Problem::kNone, "T.LTR"},
      {"blanks after the cut", "ABCDEFGH   IJ.TXT", Problem::kNone, "ABCDEFGH.TXT"},
      {"blank inside", "A B", Problem::kNone, "A B"},
      {"leading blank stays", " T", Problem::kNone, " T"},
      {"empty extension", "T.", Problem::kNone, "T"},
      {"ends at its first NUL", std::string("T.LTR\0X", 7), Problem::kNone, "T.LTR"},
      {"drive C and root", "c:\\SUB\\T", Problem::kNone, "SUB\\T"},
      {"diskette drive", "a:T", Problem::kNone, "A:T"},
      {"dot and dot-dot", "SUB\\.\\..\\T", Problem::kNone, "T"},
      {"drive D", "D:T", Problem::kNoDrive, ""},
      {"not a drive letter", "1:T", Problem::kNoDrive, ""},
      {"NUL before the drive's colon", std::string("D\0:", 3), Problem::kNone, "D"},
      {"pipe", "T|X", Problem::kBadPath, ""},
      {"each refused character", "T<", Problem::kBadPath, ""},
      {"plus in a directory", "A+B\\T", Problem::kBadPath, ""},
      {"control byte", "T\x01", Problem::kBadPath, ""},
      {"tab", "\tT", Problem::kBadPath, ""},
      {"refused beyond the cut", "ABCDEFGHIJ;", Problem::kBadPath, ""},
      {"colon inside", "TX:Y", Problem::kBadPath, ""},
      {"second dot", "A.B.C", Problem::kBadPath, ""},
      {"no name", ".LTR", Problem::kBadPath, ""},
      {"blank name", "  .LTR", Problem::kBadPath, ""},
      {"two separators", "SUB\\\\T", Problem::kBadPath, ""},
      {"above the root", "..\\T", Problem::kBadPath, ""},
      {"wildcard in a directory", "S*\\T", Problem::kBadPath, ""},
  };
  for (const auto& c : cases) {
    const DosPath path = parse_dos_path(c.given);
    EXPECT_EQ(path.problem, c.problem) << c.name;
    // A refused path has no joined form to compare, so the empty keys in the table are never
    // looked at.
    if (path.valid()) {
      EXPECT_EQ(path.joined(), c.key) << c.name;
    }
  }
  for (char refused : std::string("\"[]:|<>+=;,")) {
    // Only validity is checked, not the problem, because "T:X" has its colon in the drive position
    // and the others do not.
    EXPECT_FALSE(parse_dos_path(std::string("T") + refused + "X").valid()) << refused;
  }
}

TEST(DosPath, WildcardsMatchFieldByField) {
  struct Case {
    const char* pattern;
    const char* part;
    bool matches;
  };
  // A "?" also matches a missing character, so "T?.LTR" takes T.LTR but not TXY.LTR. Without a dot
  // the extension must be empty: "*" refuses TABLE.LTR, while "*.*" accepts TABLE.
  const Case cases[] = {
      {"*.LTR", "TABLE.LTR", true},    {"*.LTR", "TABLE.TXT", false},
      {"T?.LTR", "T.LTR", true},       {"T?.LTR", "TX.LTR", true},
      {"T?.LTR", "TXY.LTR", false},    {"*", "TABLE", true},
      {"*", "TABLE.LTR", false},       {"*.*", "TABLE", true},
      {"FIL*NAM.*", "FILE.TXT", true},  // all after the '*' in its field is dropped
      {"?????????.???", "A.B", true},
  };
  for (const auto& c : cases) {
    const DosPath path = parse_dos_path(c.pattern);
    ASSERT_TRUE(path.valid()) << c.pattern;
    EXPECT_TRUE(path.wildcards) << c.pattern;
    // Wildcards are allowed in the last component alone, so that is the one to match.
    EXPECT_EQ(matches_pattern(path.components.back(), c.part), c.matches)
        << c.pattern << " ~ " << c.part;
  }
}

}  // namespace
}  // namespace uncool::sim
