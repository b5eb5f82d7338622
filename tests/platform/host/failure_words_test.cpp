// The words that explain a failed run are the manual's: its table of run-time errors and its
// table of program locations say exactly what failure_words.cpp holds, and the line for a run
// picks the row for what the run was doing.

#include "platform/host/failure_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/host/failure_line.h"

namespace uncool::host {
namespace {

// A man source line as text: the font macros' words and the escapes the manual uses taken out.
std::string plain(std::string line) {
  for (const char* macro : {".B ", ".I ", ".BR ", ".IR "}) {
    if (line.rfind(macro, 0) == 0) line = line.substr(std::string(macro).size());
  }
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\-") == 0) {
      text += '-';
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
  std::ifstream manual(UNCOOL_SOURCE_DIR "/docs/uncool.1");
  std::map<std::string, std::string> entries;
  bool inside = false;
  std::string tag;
  bool tag_next = false;
  for (std::string line; std::getline(manual, line);) {
    if (line == section) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.rfind(ends_at, 0) == 0) break;
    if (line == ".TP") {
      tag_next = true;
      tag.clear();
      continue;
    }
    if (tag_next) {
      tag = plain(line);
      tag_next = false;
      continue;
    }
    if (tag.empty()) continue;
    if (line.rfind('.', 0) == 0 && line.rfind(".B ", 0) != 0 && line.rfind(".I ", 0) != 0) {
      tag.clear();
      continue;
    }
    std::string& text = entries[tag];
    if (!text.empty()) text += ' ';
    text += plain(line);
  }
  return entries;
}

TEST(FailureWordsTest, TheManualsTableOfErrorsHasTheseWords) {
  const auto manual = tagged_entries(".SH RUN-TIME ERRORS", ".SS");
  ASSERT_FALSE(manual.empty());
  std::map<std::string, std::string> table;
  for (const ErrorWords& row : error_words()) {
    table[std::to_string(row.number)] = manual_text_of_error(row.number);
  }
  EXPECT_EQ(manual, table);
}

TEST(FailureWordsTest, TheManualsTableOfLocationsHasTheseWords) {
  const auto manual = tagged_entries(".SS Program locations", ".SH");
  ASSERT_FALSE(manual.empty());
  std::map<std::string, std::string> table;
  for (const LocationWords& row : location_words()) {
    table[std::string(row.label)] = std::string(row.words);
  }
  EXPECT_EQ(manual, table);
}

TEST(FailureLineTest, NamesTheFileOfTheStepAndTheWordsForWhatItDid) {
  struct Case {
    const char* name;
    FailedRun run;
    std::string line;
  };
  const Case cases[] = {
      {"the table at its opening", {53, 38, "nosuch.ltr"},
       "uncool: nosuch.ltr: the table does not exist (error 53)\n"},
      {"no table", {64, 38, ""}, "uncool: no table named (error 64)\n"},
      {"a bad option list", {64, 38, "com1:9600,X"},
       "uncool: com1:9600,X: a bad option list of the serial port (error 64)\n"},
      {"the output", {61, 184, "t.ltr"}, "uncool: uncool.ltr: the disk is full (error 61)\n"},
      {"a serial line's error", {57, 85, "COM2:9600,N,8,1"},
       "uncool: COM2:9600,N,8,1: a line error on the serial port (error 57)\n"},
      {"a reader gone", {57, 182, "COM1:300"},
       "uncool: uncool.ltr: the output failed or its reader has gone (error 57)\n"},
      {"a device failure reading the table", {57, 85, "t.ltr"},
       "uncool: t.ltr: a device or general failure (error 57)\n"},
      {"the string space, which no file holds", {14, 164, "t.ltr"},
       "uncool: no room left in the program's string space (error 14)\n"},
      {"a location the manual does not list", {61, 192, "t.ltr"},
       "uncool: the disk is full (error 61)\n"},
      {"a number without words", {27, 38, "t.ltr"}, "uncool: t.ltr: a run-time error (error 27)\n"},
      {"a name longer than a name can be", {53, 38, std::string(256, 'a')},
       "uncool: " + std::string(256, 'a') +
           ": no table has the name cut to its first 255 characters (error 53)\n"},
      {"a name as long as a name can be", {53, 38, std::string(255, 'a')},
       "uncool: " + std::string(255, 'a') + ": the table does not exist (error 53)\n"},
      {"a name the shell would take apart", {53, 38, "it's here"},
       "uncool: 'it'\\''s here': the table does not exist (error 53)\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_line(c.run), c.line) << c.name;
  }
}

}  // namespace
}  // namespace uncool::host
