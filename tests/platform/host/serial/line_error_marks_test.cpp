#include "platform/host/serial/line_error_marks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <string>

namespace uncool::host {
namespace {

// The received bytes as text: each byte, followed by "!" for a framing error, "#" for a break.
// The input is fed one byte at a time, as reads of any size would split it.
// unmarked: how many bytes at the front came before the marks started.
std::string decoded(const std::string& input, size_t unmarked = 0) {
  LineErrorMarks marks;
  marks.pass_unmarked(unmarked);
  std::deque<platform::ReceivedByte> received;
  for (char c : input) marks.feed(static_cast<uint8_t>(c), received);
  std::string text;
  for (const auto& r : received) {
    text += static_cast<char>(r.byte);
    if (r.errors.framing) text += '!';
    if (r.errors.break_received) text += '#';
    if (r.errors.parity || r.errors.overrun) text += '?';
  }
  return text;
}

TEST(LineErrorMarks, DecodesTheMarksTheKernelPutsInTheData) {
  struct Case {
    const char* name;
    std::string input;
    std::string bytes;
  };
  const Case cases[] = {
      {"plain_bytes", "ab\r", "ab\r"},
      {"doubled_ff_is_ff",
       std::string("a\xFF\xFF"
                   "b",
                   4),
       std::string("a\xFF"
                   "b",
                   3)},
      {"marked_byte_is_an_error", std::string("a\xFF\x00x", 4), "ax!"},
      {"marked_zero_is_a_break", std::string("\xFF\x00\x00z", 4), std::string("\x00#z", 3)},
      {"lone_ff_before_another_byte",
       std::string("\xFF"
                   "a",
                   2),
       std::string("\xFF"
                   "a",
                   2)},
      {"marks_in_a_row", std::string("\xFF\x00y\xFF\xFF", 5), std::string("y!\xFF", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.input), c.bytes) << c.name;
}

// Bytes that came before the marks started are plain data, whatever they hold; the marks count
// from the first byte after them.
TEST(LineErrorMarks, TakesTheBytesBeforeTheMarksAsPlainData) {
  struct Case {
    const char* name;
    std::string input;
    size_t unmarked;
    std::string bytes;
  };
  const Case cases[] = {
      {"ff_00_is_a_pair", std::string("\xFF\x00", 2), 2, std::string("\xFF\x00", 2)},
      {"ff_ff_is_two_bytes", "\xFF\xFF", 2, "\xFF\xFF"},
      {"lone_ff_at_the_end_is_not_held", "a\xFF", 2, "a\xFF"},
      {"marks_start_after_them", std::string("\xFF\xFF\x00x", 4), 1, "\xFFx!"},
      {"doubled_ff_after_them", "\xFF\xFF\xFF", 1, "\xFF\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.input, c.unmarked), c.bytes) << c.name;
}

}  // namespace
}  // namespace uncool::host
