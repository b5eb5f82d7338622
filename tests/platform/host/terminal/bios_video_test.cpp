/*
 * Runs sequences of BIOS video calls against the host's screens and compares every byte they write
 * with the text expected. Each case gets a new pipe and a new HostBiosVideo over either a
 * TeletypeScreen, which prints cells as running lines, or a TerminalScreen, which draws the page
 * with escape sequences, with or without the alternate screen. The video object must be destroyed
 * before the pipe is read, since some output is written only at the end. The last test asks for
 * the display's answers to queries instead.
 */
#include "platform/host/terminal/bios_video.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/terminal/teletype_screen.h"
#include "platform/host/terminal/terminal_screen.h"
#include "support/read_until_end.h"

namespace uncool::host {
namespace {

using platform::TextWindow;

constexpr uint8_t kAttribute = 7;
constexpr uint8_t kHiddenCursorStart = 0x26;
// 25 characters with the blank at the end, which a teletype prints and a terminal page leaves out.
constexpr std::string_view kReport = "Error 53  at pgm-ctr: 38 ";

// What the host screen wrote, read from a pipe once the writer is done.
class Capture {
 public:
  // If no pipe can be made both ends stay invalid, and made() tells the test so.
  Capture() {
    int ends[2];
    if (::pipe(ends) == 0) {
      read_end_.reset(ends[0]);
      write_end_.reset(ends[1]);
    }
  }
  bool made() const { return read_end_.valid(); }
  // Gives the write end away to a screen that owns it; write_end() only lends it, and Capture then
  // closes it in text().
  UniqueFd take_write_end() { return std::move(write_end_); }
  int write_end() const { return write_end_.get(); }
  std::string text() {
    // The read ends only when no write end is open, so this one is closed first and a screen that
    // took it must already be gone. Nothing is read until then, so the output has to fit into the
    // pipe.
    write_end_.reset();
    return uncool::testing::read_until_end(read_end_.get());
  }

 private:
  UniqueFd read_end_;
  UniqueFd write_end_;
};

// Writes on page 0 and does not go on to the next row, so the text must end by column 79.
void write_text(HostBiosVideo& video, uint8_t row, uint8_t column, std::string_view text) {
  for (char c : text) video.write_cell(0, row, column++, static_cast<uint8_t>(c), kAttribute);
}

void clear_with_blanks(HostBiosVideo& video) {
  for (uint8_t row = 0; row < 25; ++row) write_text(video, row, 0, std::string(80, ' '));
}

// Moves the page up by one row: what stood on row 24 is then on row 23. The corners of the window
// are inclusive.
void scroll_whole_page(HostBiosVideo& video) { video.scroll_up(0, TextWindow{0, 0, 24, 79}, 7); }

// The calls a failing run makes: the cursor hidden, the page cleared with blanks, the report on
// the second row, the cursor put after it and shown again, the end.
void failing_run(HostBiosVideo& video) {
  video.read_cursor(0);
  // Hidden twice, yet the terminal cases expect a single hide sequence: a shape that changes
  // nothing writes nothing.
  video.set_cursor_shape(kHiddenCursorStart, 7);
  video.set_cursor_shape(kHiddenCursorStart, 7);
  clear_with_blanks(video);
  write_text(video, 1, 0, kReport);
  // Column 25 counted from 0, just after the report; the escape sequences count from 1 and so name
  // row 2, column 26.
  video.set_cursor_position(0, 1, static_cast<uint8_t>(kReport.size()));
  video.set_cursor_shape(6, 7);
  video.end_output();
}

void good_run(HostBiosVideo& video) {
  video.set_cursor_shape(kHiddenCursorStart, 7);
  clear_with_blanks(video);
  video.set_cursor_position(0, 0, 0);
  video.set_cursor_shape(6, 7);
  video.end_output();
}

struct Case {
  const char* name;
  std::function<void(HostBiosVideo&)> calls;
  std::string expected;
};

TEST(HostBiosVideoTest, WithoutATerminalTheCellsArePrintedAsOnATeletype) {
  // A cell right after the last one continues the line, and one further right on the row is
  // reached with blanks. Another row or a step back starts a new line, just one however many rows
  // are skipped. An open line gets its line feed at the end.
  const Case cases[] = {
      {"a failing run prints its report and a line feed", failing_run,
       "Error 53  at pgm-ctr: 38 \n"},
      {"a good run prints nothing", good_run, ""},
      {"a mode change clears nothing",
       [](HostBiosVideo& v) {
         write_text(v, 0, 0, "ab");
         v.set_video_mode(2);
         write_text(v, 0, 2, "c");
       },
       "abc\n"},
      {"another row ends the line and blanks reach the column",
       [](HostBiosVideo& v) {
         write_text(v, 0, 0, "ab");
         write_text(v, 2, 3, "cd");
       },
       "ab\n   cd\n"},
      {"a gap on the row is filled with blanks",
       [](HostBiosVideo& v) {
         write_text(v, 4, 0, "a");
         write_text(v, 4, 3, "b");
       },
       "a  b\n"},
      {"blanks that continue the text are printed, others are not",
       [](HostBiosVideo& v) {
         // The text ends before column 3, so the blank at column 5 does not continue it and is
         // dropped.
         write_text(v, 0, 0, "a  ");
         write_text(v, 0, 5, " ");
       },
       "a  \n"},
      {"a write back on the row starts a new line",
       [](HostBiosVideo& v) {
         write_text(v, 0, 0, "ab");
         write_text(v, 0, 0, "c");
       },
       "ab\nc\n"},
      {"the last row again after a scroll is a new line",
       [](HostBiosVideo& v) {
         // The scroll takes "ab" to row 23, so row 24 is a new line although the number is the
         // same.
         write_text(v, 24, 0, "ab");
         scroll_whole_page(v);
         write_text(v, 24, 0, "cd");
       },
       "ab\ncd\n"},
      {"the row carried up by a scroll goes on",
       [](HostBiosVideo& v) {
         // The open line is followed to row 23, where column 2 comes right after "ab".
         write_text(v, 24, 0, "ab");
         scroll_whole_page(v);
         write_text(v, 23, 2, "c");
       },
       "abc\n"},
  };
  for (const Case& c : cases) {
    Capture capture;
    ASSERT_TRUE(capture.made());
    {
      // Most cases do not call end_output(), so leaving this block has to end the open line. After
      // a run that did call it, no second line feed may follow.
      HostBiosVideo video(std::make_unique<TeletypeScreen>(capture.write_end()));
      c.calls(video);
    }
    EXPECT_EQ(capture.text(), c.expected) << c.name;
  }
}

TEST(HostBiosVideoTest, OnATerminalThePageIsDrawnWithEscapes) {
  // Cells are collected and drawn when a later call such as setting the cursor needs the page to
  // be up to date. A page written full of blanks is sent as one clear.
  const Case cases[] = {
      {"a failing run: hidden, cleared, the report, shown, a line end", failing_run,
       "\x1b[?25l\x1b[H\x1b[2J\x1b[2;1HError 53  at pgm-ctr: 38\x1b[2;26H\x1b[?25h\r\n"},
      {"a good run ends in the first column without a line end", good_run,
       "\x1b[?25l\x1b[H\x1b[2J\x1b[1;1H\x1b[?25h"},
      {"rows not written keep the terminal's text; trailing blanks are erased",
       [](HostBiosVideo& v) {
         // The page was not cleared, so the terminal may still show older text after the x; the
         // two blanks become an erase to the end of the line.
         write_text(v, 3, 0, "x  ");
         v.set_cursor_position(0, 3, 0);
       },
       "\x1b[4;1Hx\x1b[K\x1b[4;1H"},
      {"a row is redrawn from its first change to its last text",
       [](HostBiosVideo& v) {
         clear_with_blanks(v);
         write_text(v, 0, 0, "abc");
         v.set_cursor_position(0, 0, 0);
         // Only column 1 changes, so drawing starts there, at column 2 of the terminal, and runs
         // to the last text: "xc".
         write_text(v, 0, 1, "x");
         v.set_cursor_position(0, 0, 0);
       },
       "\x1b[H\x1b[2J\x1b[1;1Habc\x1b[1;1H\x1b[1;2Hxc\x1b[1;1H"},
      {"the whole page scrolls inside a scroll region",
       [](HostBiosVideo& v) {
         clear_with_blanks(v);
         write_text(v, 24, 0, "ab");
         // Sent as a scroll region of rows 1 to 25 and a line feed on its last row. Resetting the
         // region moves the terminal's cursor, so it is put back afterwards.
         scroll_whole_page(v);
       },
       "\x1b[H\x1b[2J\x1b[25;1Hab\x1b[1;1H\x1b[1;25r\x1b[25;1H\n\x1b[r\x1b[1;1H"},
      {"a mode change clears the terminal", [](HostBiosVideo& v) { v.set_video_mode(3); },
       "\x1b[H\x1b[2J\x1b[1;1H"},
      {"a cursor left hidden is shown again at the end",
       [](HostBiosVideo& v) { v.set_cursor_shape(kHiddenCursorStart, 7); }, "\x1b[?25l\x1b[?25h"},
  };
  for (const Case& c : cases) {
    Capture capture;
    ASSERT_TRUE(capture.made());
    {
      // The screen owns the write end, so the end of this block also closes it and text() can read
      // to the end.
      HostBiosVideo video(std::make_unique<TerminalScreen>(capture.take_write_end()));
      c.calls(video);
    }
    EXPECT_EQ(capture.text(), c.expected) << c.name;
  }
}

// On a terminal with an alternate screen the page is drawn there; leaving it at the end gives the
// shell's screen back, and the page's text, a report, is written there again as lines; a clean
// run's blank page leaves nothing.
TEST(HostBiosVideoTest, OnAnAlternateScreenThePageIsLeftAndItsTextWrittenAgain) {
  // The switch to the alternate screen is sent with the first drawing, so a page that is not drawn
  // before the end is written as lines without any escape.
  const Case cases[] = {
      {"a failing run: its report written again", failing_run,
       "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J\x1b[2;1HError 53  at pgm-ctr: 38\x1b[2;26H\x1b[?25h"
       "\x1b[?1049lError 53  at pgm-ctr: 38\r\n"},
      {"a good run leaves nothing", good_run,
       "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J\x1b[1;1H\x1b[?25h\x1b[?1049l"},
      {"rows between texts are kept, blanks after a text are not",
       [](HostBiosVideo& v) {
         clear_with_blanks(v);
         // Rows 0 to 2 above the first text are left out, but the empty row 4 between the texts
         // stays as an empty line.
         write_text(v, 3, 0, "a  ");
         write_text(v, 5, 2, "b");
         v.set_cursor_position(0, 0, 0);
       },
       "\x1b[?1049h\x1b[H\x1b[2J\x1b[4;1Ha\x1b[6;3Hb\x1b[1;1H\x1b[?1049la\r\n\r\n  b\r\n"},
      {"a page the run ended before it was ever drawn: its text alone, once",
       [](HostBiosVideo& v) { write_text(v, 1, 0, "x"); }, "x\r\n"},
  };
  for (const Case& c : cases) {
    Capture capture;
    ASSERT_TRUE(capture.made());
    {
      HostBiosVideo video(
          std::make_unique<TerminalScreen>(capture.take_write_end(), TerminalUse{true}));
      c.calls(video);
    }
    EXPECT_EQ(capture.text(), c.expected) << c.name;
  }
}

// The display the frame detects on the host: 80-column text mode 2 on a VGA colour display,
// found through the display-combination query alone, with no maker's mark in the ROM.
TEST(HostBiosVideoTest, AnswersAsAVgaInMode2) {
  Capture capture;
  ASSERT_TRUE(capture.made());
  HostBiosVideo video(std::make_unique<TeletypeScreen>(capture.write_end()));
  const platform::VideoModeInfo mode = video.get_video_mode();
  EXPECT_EQ(mode.mode, 2);
  EXPECT_EQ(mode.columns, 80);
  EXPECT_EQ(mode.active_page, 0);
  const platform::CursorInfo cursor = video.read_cursor(0);
  EXPECT_EQ(cursor.row, 0);
  EXPECT_EQ(cursor.column, 0);
  EXPECT_EQ(cursor.start_line, 6);
  EXPECT_EQ(cursor.end_line, 7);
  const platform::EnhancedAdapterAnswer enhanced = video.enhanced_adapter_information();
  EXPECT_EQ(enhanced.memory_code, 0x10) << "the query's registers come back unchanged";
  const platform::DisplayCombinationAnswer combination = video.display_combination();
  EXPECT_EQ(combination.al, 0x1A);
  EXPECT_EQ(combination.active_display, 8);
  EXPECT_EQ(video.read_status_register(0x3DA), 0x09);
  EXPECT_EQ(video.rom_mark(), (std::array<uint8_t, 6>{}));
}

}  // namespace
}  // namespace uncool::host
