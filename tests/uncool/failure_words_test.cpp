// The words that explain a failed run are the manual's: its table of run-time errors and its
// table of program locations say exactly what failure_words.cpp holds, and the line for a run
// picks the row for what the run was doing.

#include "uncool/failure_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "uncool/failure_line.h"
#include "uncool/location_words.h"

namespace uncool::host {
namespace {

using uncool::file_concerned_at;
using uncool::location_label;
using uncool::location_words;
using uncool::LocationWords;

// A man source line as text: the font macros' words and the escapes the manual uses taken out.
std::string plain(std::string line) {
  // Each macro is taken only at the start of the line, and its blank is part of the match, so ".BR
  // " is not mistaken for ".B ". The loop goes on with the shortened line.
  for (const char* macro : {".B ", ".I ", ".BR ", ".IR "}) {
    if (line.rfind(macro, 0) == 0) line = line.substr(std::string(macro).size());
  }
  std::string text;
  // Turns the two escapes into the characters they print, so that a manual line can be compared
  // with a C++ string: "\-\-help" becomes "--help". At the last character compare() sees one
  // character only, which matches neither escape, so nothing past the end is read.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\-") == 0) {
      text += '-';
      // Steps over the escape's second character; the loop's own ++i takes the backslash. Without
      // it the '-' or 'e' would be added once more.
      ++i;
    } else if (line.compare(i, 2, "\\e") == 0) {
      text += '\\';
      ++i;
    } else {
      text += line[i];
    }
  }
  return text;
}

// The entries of a section of tagged paragraphs: each ".TP", its tag on the next line, its text
// on the lines after up to the next macro that is no font macro, joined by blanks.
std::map<std::string, std::string> tagged_entries(const std::string& section,
                                                  const std::string& ends_at) {
  // A manual that cannot be opened gives no lines and so an empty map, which the tests rule out
  // before they compare.
  std::ifstream manual(UNCOOL_SOURCE_DIR "/docs/uncool.1");
  std::map<std::string, std::string> entries;
  bool inside = false;
  std::string tag;
  bool tag_next = false;
  for (std::string line; std::getline(manual, line);) {
    // The heading has to be the whole line, while the end is known by its first characters, so
    // ".SS" stops at a subsection of whatever title.
    if (line == section) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.rfind(ends_at, 0) == 0) break;
    // Clearing the tag closes the entry before, so its text cannot run on into the new paragraph.
    if (line == ".TP") {
      tag_next = true;
      tag.clear();
      continue;
    }
    // The line after ".TP" is the tag whatever it begins with. This has to come before the macro
    // check below, or a tag set in bold or italics would be taken for text.
    if (tag_next) {
      tag = plain(line);
      tag_next = false;
      continue;
    }
    if (tag.empty()) continue;
    // Another macro ends the entry. Lines after it belong to no tag until the next ".TP", so a
    // closing remark in the section is not joined to the last entry's words.
    if (line.rfind('.', 0) == 0 && line.rfind(".B ", 0) != 0 && line.rfind(".I ", 0) != 0) {
      tag.clear();
      continue;
    }
    // The entry comes into being with its first line of text, so a tag without text is missing
    // from the map. Text under a tag met twice is appended to the first, which then differs from
    // the table.
    std::string& text = entries[tag];
    if (!text.empty()) text += ' ';
    text += plain(line);
  }
  return entries;
}

// Comparing whole maps works both ways: a row missing from the manual fails as surely as one
// missing from the code. Rows that share a number fall on one key, since the manual's text is
// asked for by number alone.
TEST(FailureWordsTest, TheManualsTableOfErrorsHasTheseWords) {
  const auto manual = tagged_entries(".SH RUN-TIME ERRORS", ".SS");
  ASSERT_FALSE(manual.empty());
  std::map<std::string, std::string> table;
  for (const ErrorWords& row : error_words()) {
    table[std::to_string(row.number)] = manual_text_of_error(row.number);
  }
  EXPECT_EQ(manual, table);
}

// The label built for a row has to equal the manual's tag once its font macro and escapes are
// gone. A change in the form of either shows here as two unmatched keys.
TEST(FailureWordsTest, TheManualsTableOfLocationsHasTheseWords) {
  const auto manual = tagged_entries(".SS Program locations", ".SH");
  ASSERT_FALSE(manual.empty());
  std::map<std::string, std::string> table;
  for (const LocationWords& row : location_words()) {
    table[location_label(row)] = std::string(row.words);
  }
  EXPECT_EQ(manual, table);
}

// "a run-time error" is what a number without words gets, as error 27 shows in the next test. A
// cause row under such a number would have no general words to fall back on. The literal has to
// follow the fallback's wording, or this test stops finding anything.
TEST(FailureWordsTest, EveryCauseRowIsOfANumberWithWords) {
  for (const CauseWords& row : cause_words()) {
    EXPECT_NE(words_for_error(row.number, FailureCase::kAny), "a run-time error") << row.words;
  }
}

TEST(FailureLineTest, NamesTheFileOfTheStepAndTheWordsForWhatItDid) {
  // The names in these rows also try the edges of quoting and length. A name of 255 characters is
  // looked up whole, while at 256 the words change to say that it was cut, though the line still
  // shows all of it. A quote inside a name closes the quoting, stands escaped and opens it again,
  // so the name can be pasted into a shell.
  struct Case {
    const char* name;
    int16_t number;
    int16_t location;
    std::string table;
    // The whole output with its last line feed; some rows expect a second line of advice.
    std::string line;
  };
  // The location picks the file: 38 and 85 name the table, 182 and 184 name uncool.ltr, and 164
  // and 192 name no file. The words depend on more than the number. Error 57 at 85 is a line error
  // if the table is COM2:9600,N,8,1 but a device failure if it is t.ltr, and at 182 it is about
  // the output.
  const Case cases[] = {
      {"the table at its opening", 53, 38, "nosuch.ltr",
       "uncool: nosuch.ltr: the table does not exist (error 53)\n"},
      {"no table", 64, 38, "",
       "uncool: no table named (error 64)\nTry 'uncool --help' for more information.\n"},
      {"a bad option list", 64, 38, "com1:9600,X",
       "uncool: com1:9600,X: a bad option list of the serial port (error 64)\n"},
      {"the output", 61, 184, "t.ltr", "uncool: uncool.ltr: the disk is full (error 61)\n"},
      {"a serial line's error", 57, 85, "COM2:9600,N,8,1",
       "uncool: COM2:9600,N,8,1: a line error on the serial port (error 57)\n"},
      {"a reader gone", 57, 182, "COM1:300",
       "uncool: uncool.ltr: the output failed or its reader has gone (error 57)\n"},
      {"a device failure reading the table", 57, 85, "t.ltr",
       "uncool: t.ltr: a device or general failure (error 57)\n"},
      {"the string space, which no file holds", 14, 164, "t.ltr",
       "uncool: no room left in the program's string space (error 14)\n"},
      {"a location the manual does not list", 61, 192, "t.ltr",
       "uncool: the disk is full (error 61)\n"},
      {"a number without words", 27, 38, "t.ltr", "uncool: t.ltr: a run-time error (error 27)\n"},
      {"a name longer than a name can be", 53, 38, std::string(256, 'a'),
       "uncool: " + std::string(256, 'a') +
           ": no table has the name cut to its first 255 characters (error 53)\n"},
      {"a name as long as a name can be", 53, 38, std::string(255, 'a'),
       "uncool: " + std::string(255, 'a') + ": the table does not exist (error 53)\n"},
      {"a name the shell would take apart", 53, 38, "it's here",
       "uncool: 'it'\\''s here': the table does not exist (error 53)\n"},
      {"a serial port named without options", 68, 38, "COM1:",
       "uncool: 'COM1:': the serial port is not present (error 68)\n"},
      {"a missing name that looks like an option", 53, 38, "--hepl",
       "uncool: --hepl: the table does not exist (error 53)\n"
       "uncool: the only options are --help and --version; name such a file ./--hepl\n"},
      {"/dev/stdin without /proc", 53, 38, "/dev/stdin",
       "uncool: /dev/stdin: the table does not exist (error 53)\n"
       "uncool: /dev/stdin needs /proc, which is not there; standard input is read with: "
       "uncool -\n"},
  };
  // No causes are given here, so the words come from the number, the file and the table's name.
  // For 61 at 184 with t.ltr, the location gives uncool.ltr and the number gives "the disk is
  // full".
  for (const Case& c : cases) {
    EXPECT_EQ(failure_line({c.number, file_concerned_at(c.location), c.table}), c.line) << c.name;
  }
}

// Where one number covers several causes, the line names the one the host met.
TEST(FailureLineTest, NamesTheCauseTheHostMet) {
  struct Case {
    const char* name;
    int16_t number;
    int16_t location;
    std::string table;
    // Tried in order; the first cause that has words for this number decides the line.
    std::vector<HostCause> causes;
    std::string line;
  };
  using enum HostCause;
  // A cause counts only together with its number. In the last row error 61 comes with three
  // causes: kIsDirectory has no words for 61 and is passed over, kFileSizeLimit has some and is
  // used, and kDiskFull is not reached. With error 53, kIsDirectory alone leaves the number's
  // general words.
  const Case cases[] = {
      {"a directory as the table", 75, 38, "adir", {kIsDirectory},
       "uncool: adir: is a directory (error 75)\n"},
      {"a directory as the output", 75, 63, "t.ltr", {kIsDirectory},
       "uncool: uncool.ltr: is a directory (error 75)\n"},
      {"no permission", 75, 38, "t.ltr", {kPermissionDenied},
       "uncool: t.ltr: permission denied (error 75)\n"},
      {"the table as the output", 75, 63, "uncool.ltr", {kTableAsOutput},
       "uncool: uncool.ltr: is the table being read (error 75)\n"},
      {"the file size limit", 61, 182, "t.ltr", {kFileSizeLimit},
       "uncool: uncool.ltr: the file size limit (ulimit -f) is reached (error 61)\n"},
      {"a quota", 61, 184, "t.ltr", {kQuotaReached},
       "uncool: uncool.ltr: the disk quota is used up (error 61)\n"},
      {"a full disk", 61, 184, "t.ltr", {kDiskFull},
       "uncool: uncool.ltr: the disk is full (error 61)\n"},
      {"a stream of 4 GiB", 51, 38, "-", {kTableTooLarge},
       "uncool: -: the table is 4 GiB or more (error 51)\n"},
      {"no temporary directory", 51, 38, "-", {kTemporaryDirectoryUnusable},
       "uncool: -: the temporary directory (TMPDIR, else /tmp) is missing or cannot be written "
       "(error 51)\n"},
      {"a full temporary directory", 7, 38, "-", {kTemporaryDirectoryFull},
       "uncool: -: the temporary directory (TMPDIR, else /tmp) is full (error 7)\n"},
      {"no descriptor left", 67, 63, "t.ltr", {kNoDescriptorLeft},
       "uncool: uncool.ltr: no descriptor left (ulimit -n) (error 67)\n"},
      {"a read-only file system", 70, 63, "t.ltr", {kReadOnlyFileSystem},
       "uncool: uncool.ltr: read-only file system (error 70)\n"},
      {"a loop of symbolic links", 76, 38, "loop/t.ltr", {kSymbolicLinkLoop},
       "uncool: loop/t.ltr: a loop of symbolic links (error 76)\n"},
      {"a name too long", 76, 38, "d/x", {kNameTooLong},
       "uncool: d/x: the name is too long for the host (error 76)\n"},
      {"a file on the way", 76, 38, "f/x", {kNotADirectory},
       "uncool: f/x: a part of the path is not a directory (error 76)\n"},
      {"a cause of another number", 53, 38, "t.ltr", {kIsDirectory},
       "uncool: t.ltr: the table does not exist (error 53)\n"},
      {"the first cause with words", 61, 184, "t.ltr", {kIsDirectory, kFileSizeLimit, kDiskFull},
       "uncool: uncool.ltr: the file size limit (ulimit -f) is reached (error 61)\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_line({c.number, file_concerned_at(c.location), c.table, c.causes}), c.line)
        << c.name;
  }
}

TEST(FailureLineTest, ASerialPortNotPresentNamesItsDeviceAndWhatChoseIt) {
  // The last member is detail about the device. It goes after the words and before the error
  // number, parted from the words by a colon. The empty braces are the causes, which stand before
  // it and so must be given.
  FailedRun run{68, file_concerned_at(38), "COM1:9600,N,8,1", {},
                "UNCOOL_COM1=/nonexistent/ttyUSB7: no such device"};
  EXPECT_EQ(failure_line(run),
            "uncool: COM1:9600,N,8,1: the serial port is not present: "
            "UNCOOL_COM1=/nonexistent/ttyUSB7: no such device (error 68)\n");
}

TEST(LineFeedTableLineTest, SaysHowToMendTheTableAndHowToGoOn) {
  EXPECT_EQ(line_feed_table_line("lf.ltr", LineFeedFault::kAlone),
            "uncool: lf.ltr: no line ends in a carriage return (CR); lines ending in LF alone are "
            "not lines here. Add the CRs first: sed 's/$/\\r/' lf.ltr > dos.ltr; then: uncool "
            "dos.ltr\n");
  // The sed command differs from the one above because this table already holds CRs. They are
  // taken out first, or the added ones would come on top of them. The name has a blank, so it is
  // quoted in the command too, which can then be pasted as it stands.
  EXPECT_EQ(line_feed_table_line("a b", LineFeedFault::kBeforeCarriageReturns),
            "uncool: 'a b': no pair was converted, and its line feeds (LF) are part of its lines: "
            "a line ends in CR or CR LF here, and an LF before the CR belongs to the line. Make "
            "the line ends CR LF first: sed 's/\\r//g; s/$/\\r/' 'a b' > dos.ltr; then: uncool "
            "dos.ltr\n");
}

}  // namespace
}  // namespace uncool::host
