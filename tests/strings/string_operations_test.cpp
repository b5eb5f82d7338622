#include "strings/string_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/run_time_error.h"
#include "strings/string_space.h"
#include "strings/string_value.h"
#include "support/raised_by.h"

namespace uncool {
namespace {

using testing::as_bytes;
using testing::raised_by;

using namespace std::string_view_literals;

// A space laid out as the pass finds it: the constant texts "//" and "uncool.ltr" as views into
// one permanent block, everything above free.
class StringOperationsTest : public ::testing::Test {
 protected:
  explicit StringOperationsTest(int32_t capacity = StringSpace::kMaxCapacity)
      : space_(capacity) {
    const StringValue texts = space_.place_permanent(as_bytes("//uncool.ltr"));
    comment_marker_ = StringConstant(StringValue{texts.address, 2});
    output_name_ = StringConstant(StringValue{static_cast<uint16_t>(texts.address + 2), 10});
  }

  Temporary text(std::string_view bytes) { return make_string(space_, as_bytes(bytes)); }
  StringVariable variable(std::string_view bytes) {
    StringVariable v;
    assign_string(space_, v, text(bytes));
    return v;
  }
  std::string text_of(StringValue value) const {
    const auto bytes = std::as_const(space_).bytes(value);
    return std::string(bytes.begin(), bytes.end());
  }
  // Reads a temporary and ends it, as its consumer would.
  std::string consume(Temporary temporary) {
    std::string bytes = text_of(temporary.value());
    release_operand(space_, std::move(temporary));
    return bytes;
  }

  StringSpace space_;
  StringConstant comment_marker_;
  StringConstant output_name_;
};

TEST_F(StringOperationsTest, LeftPart) {
  struct Case {
    const char* name;
    std::string_view source;
    int16_t count;
    std::string_view expected;
  };
  const Case cases[] = {
      {"one byte, count 2", "/", 2, "/"},
      {"first two of a longer line", "// comment", 2, "//"},
      {"count beyond the length", "abc", 7, "abc"},
      {"count 0", "ab", 0, ""},
      {"empty string", "", 2, ""},
  };
  for (const Case& c : cases) {
    space_.reset();
    const int32_t in_use = space_.bytes_in_use();
    EXPECT_EQ(consume(left_part(space_, text(c.source), c.count)), c.expected) << c.name;
    EXPECT_EQ(space_.bytes_in_use(), in_use) << c.name << ": the temporary operand is released";

    const StringVariable v = variable(c.source);
    const int32_t with_variable = space_.bytes_in_use();
    EXPECT_EQ(consume(left_part(space_, v, c.count)), c.expected) << c.name;
    EXPECT_EQ(text_of(v.value()), c.source) << c.name;
    EXPECT_EQ(space_.bytes_in_use(), with_variable) << c.name;
  }
}

TEST_F(StringOperationsTest, MiddlePartOfAb) {
  struct Case {
    const char* name;
    int16_t start;
    int16_t count;
    std::string_view expected;
    int16_t error;
  };
  const Case cases[] = {
      {"second byte", 2, 1, "b", 0},
      {"first byte", 1, 1, "a", 0},
      {"start past the end", 3, 1, "", 0},
      {"start far past the end", 32767, 1, "", 0},
      {"count past the end", 2, 5, "b", 0},
      {"whole", 1, 32767, "ab", 0},
      {"count 0", 1, 0, "", 0},
      {"start 0", 0, 1, "", error::kArgumentOutOfRange},
      {"count -1", 1, -1, "", error::kArgumentOutOfRange},
      {"start 0 and count -1", 0, -1, "", error::kArgumentOutOfRange},
  };
  const StringVariable v = variable("ab");
  const StringValue held = v.value();
  const int32_t in_use = space_.bytes_in_use();
  for (const Case& c : cases) {
    if (c.error != 0) {
      EXPECT_EQ(raised_by([&] { middle_part(space_, v, c.start, c.count); }), c.error) << c.name;
    } else {
      EXPECT_EQ(consume(middle_part(space_, v, c.start, c.count)), c.expected) << c.name;
    }
    EXPECT_EQ(v.value(), held) << c.name;
    EXPECT_EQ(space_.bytes_in_use(), in_use) << c.name;
  }
  EXPECT_EQ(consume(middle_part(space_, text("xyz"), 2, 1)), "y");
  EXPECT_EQ(space_.bytes_in_use(), in_use) << "the temporary operand is released";
}

TEST_F(StringOperationsTest, PairIsSwappedWithoutLeavingTemporaries) {
  const StringVariable input_line = variable("ab");
  StringVariable swapped_pair;
  const int32_t in_use = space_.bytes_in_use();
  assign_string(space_, swapped_pair,
                concatenate(space_, middle_part(space_, input_line, 2, 1),
                            middle_part(space_, input_line, 1, 1)));
  EXPECT_EQ(text_of(swapped_pair.value()), "ba");
  EXPECT_EQ(space_.bytes_in_use(), in_use + 2 + 8);
  EXPECT_EQ(text_of(input_line.value()), "ab");
}

TEST_F(StringOperationsTest, ConcatenateReservesWhileOperandsHoldRoomThenReleasesRightThenLeft) {
  Temporary a = text("xy");
  [[maybe_unused]] const StringVariable spacer = variable("-");
  Temporary b = text("z");
  const StringValue b_value = b.value();
  const StringValue joined = concatenate(space_, std::move(a), std::move(b)).value();
  EXPECT_EQ(text_of(joined), "xyz");
  EXPECT_GT(joined.address, b_value.address) << "placed above both operands";
  EXPECT_EQ(space_.released_block_sizes(), (std::vector<int32_t>{1, 2}));
}

TEST_F(StringOperationsTest, StringsEqualReleasesRightThenLeft) {
  Temporary a = text("xy");
  [[maybe_unused]] const StringVariable spacer = variable("-");
  Temporary b = text("z");
  [[maybe_unused]] const StringVariable guard = variable("-");
  EXPECT_FALSE(strings_equal(space_, std::move(a), std::move(b)));
  EXPECT_EQ(space_.released_block_sizes(), (std::vector<int32_t>{1, 2}));
}

TEST_F(StringOperationsTest, StringsEqual) {
  struct Case {
    const char* name;
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"same two bytes", "//", "//", true},
      {"shorter", "/", "//", false},
      {"case differs", "ab", "AB", false},
      {"byte 0 differs", "a\0b"sv, "a\0c"sv, false},
      {"trailing byte 0", "a\0"sv, "a", false},
      {"differs only in bit 7", "\xE1", "a", false},
      {"bytes above 127", "\xFF\x80", "\xFF\x80", true},
      {"both empty", "", "", true},
  };
  const int32_t in_use = space_.bytes_in_use();
  for (const Case& c : cases) {
    EXPECT_EQ(strings_equal(space_, text(c.a), text(c.b)), c.equal) << c.name;
    EXPECT_EQ(space_.bytes_in_use(), in_use) << c.name;
  }
}

TEST_F(StringOperationsTest, CommentTestOfThePass) {
  struct Case {
    std::string_view line;
    bool comment;
  };
  const Case cases[] = {
      {"//", true}, {"// comment", true}, {"/", false}, {"/x", false}, {"", false},
  };
  for (const Case& c : cases) {
    const StringVariable input_line = variable(c.line);
    EXPECT_EQ(strings_equal(space_, left_part(space_, input_line, 2), comment_marker_), c.comment)
        << "'" << c.line << "'";
  }
}

TEST_F(StringOperationsTest, StringLengthReleasesOnlyATemporary) {
  const int32_t in_use = space_.bytes_in_use();
  EXPECT_EQ(string_length(space_, text("abc")), 3);
  EXPECT_EQ(space_.bytes_in_use(), in_use);
  const StringVariable v = variable("ab");
  EXPECT_EQ(string_length(space_, v), 2);
  EXPECT_EQ(string_length(space_, v), 2);
  EXPECT_EQ(space_.bytes_in_use(), in_use + 10);
}

TEST_F(StringOperationsTest, MakeStringCopiesEveryByteValue) {
  const std::string_view bytes = "\0\xFF\x1A\r"sv;
  EXPECT_EQ(consume(make_string(space_, as_bytes(bytes))), bytes);
}

TEST_F(StringOperationsTest, AssignTakesOverATemporaryAsItLies) {
  StringVariable v;
  Temporary t = text("abc");
  const StringValue room = t.value();
  const int32_t in_use = space_.bytes_in_use();
  assign_string(space_, v, std::move(t));
  EXPECT_EQ(v.value(), room);
  EXPECT_EQ(space_.bytes_in_use(), in_use);
}

TEST_F(StringOperationsTest, AssignCopiesAVariableBeforeReleasingTheOldValue) {
  StringVariable v = variable("abc");
  const StringVariable w = variable("abd");
  const StringValue old = v.value();
  assign_string(space_, v, w);
  EXPECT_EQ(text_of(v.value()), "abd");
  EXPECT_NE(v.value().address, old.address);
  EXPECT_EQ(text_of(w.value()), "abd");
  EXPECT_EQ(space_.released_block_sizes(), std::vector<int32_t>{3});
}

TEST_F(StringOperationsTest, SelfAssignmentKeepsTheValue) {
  StringVariable v = variable("ab");
  const int32_t in_use = space_.bytes_in_use();
  assign_string(space_, v, v);
  EXPECT_EQ(text_of(v.value()), "ab");
  EXPECT_EQ(space_.bytes_in_use(), in_use);
}

TEST_F(StringOperationsTest, AssignCopiesAConstantAndNeverReleasesIt) {
  const int32_t in_use = space_.bytes_in_use();
  StringVariable v;
  assign_string(space_, v, output_name_);
  EXPECT_EQ(text_of(v.value()), "uncool.ltr");
  EXPECT_NE(v.value(), output_name_.value());
  assign_string(space_, v, text(""));
  EXPECT_EQ(space_.bytes_in_use(), in_use);
  EXPECT_TRUE(space_.released_block_sizes().empty());
  EXPECT_EQ(text_of(output_name_.value()), "uncool.ltr");
}

// Constants long enough to reach the length limit: two views into one permanent block, as the
// constant texts are, since values of 32,767 bytes in all cannot be held twice in the space.
class LongOperandsTest : public StringOperationsTest {
 protected:
  static constexpr int16_t kHalf = 16384;

  LongOperandsTest() {
    std::vector<uint8_t> bytes(kHalf);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    const StringValue block = space_.place_permanent(bytes);
    half_ = StringConstant(block);
    half_less_one_ = StringConstant(
        StringValue{static_cast<uint16_t>(block.address + 1), static_cast<int16_t>(kHalf - 1)});
  }

  // Reserves blocks until exactly `free_bytes` bytes are left.
  void fill_until_free(int32_t free_bytes) {
    while (space_.capacity() - space_.bytes_in_use() > free_bytes) {
      const int32_t excess = space_.capacity() - space_.bytes_in_use() - free_bytes;
      ASSERT_GT(excess, 8);
      space_.reserve_block(static_cast<int16_t>(std::min<int32_t>(kMaxStringLength, excess - 8)));
    }
  }

  StringConstant half_;
  StringConstant half_less_one_;
};

TEST_F(LongOperandsTest, ConcatenateUpToTheLengthLimit) {
  const int32_t in_use = space_.bytes_in_use();
  const StringValue joined = concatenate(space_, half_, half_less_one_).value();
  ASSERT_EQ(joined.length, 32767);
  const auto bytes = space_.bytes(joined);
  EXPECT_EQ(bytes[kHalf - 1], (kHalf - 1) % 251);
  EXPECT_EQ(bytes[kHalf], 1) << "the right operand starts one byte into the block";
  EXPECT_EQ(space_.bytes_in_use(), in_use + 32767 + 8);
}

TEST_F(LongOperandsTest, FailingOperationsChangeNothing) {
  StringVariable v = variable("ab");
  StringVariable w = variable("abcdefgh");
  fill_until_free(9);
  ASSERT_EQ(space_.capacity() - space_.bytes_in_use(), 9) << "room for one byte, not two";

  struct Operands {
    StringSpace& space;
    StringVariable& v;
    StringVariable& w;
    StringConstant half;
  };
  struct Case {
    const char* name;
    void (*call)(Operands&);
    int16_t error;
  };
  const Case cases[] = {
      {"left_part count -1", [](Operands& o) { left_part(o.space, o.w, -1); },
       error::kArgumentOutOfRange},
      {"middle_part start 0", [](Operands& o) { middle_part(o.space, o.w, 0, 1); },
       error::kArgumentOutOfRange},
      {"middle_part count -1", [](Operands& o) { middle_part(o.space, o.w, 1, -1); },
       error::kArgumentOutOfRange},
      {"concatenate to 32,768, also without room",
       [](Operands& o) { concatenate(o.space, o.half, o.half); }, error::kStringTooLong},
      {"left_part", [](Operands& o) { left_part(o.space, o.w, 2); }, error::kNoStringSpace},
      {"middle_part", [](Operands& o) { middle_part(o.space, o.w, 1, 2); },
       error::kNoStringSpace},
      {"concatenate", [](Operands& o) { concatenate(o.space, o.v, o.w); },
       error::kNoStringSpace},
      {"assign_string of a variable", [](Operands& o) { assign_string(o.space, o.v, o.w); },
       error::kNoStringSpace},
      {"assign_string of a constant", [](Operands& o) { assign_string(o.space, o.w, o.half); },
       error::kNoStringSpace},
      {"make_string", [](Operands& o) { make_string(o.space, as_bytes("xy")); },
       error::kNoStringSpace},
  };
  Operands operands{space_, v, w, half_};
  const StringValue v_held = v.value();
  const StringValue w_held = w.value();
  const int32_t in_use = space_.bytes_in_use();
  const std::vector<int32_t> released = space_.released_block_sizes();
  for (const Case& c : cases) {
    EXPECT_EQ(raised_by([&] { c.call(operands); }), c.error) << c.name;
    EXPECT_EQ(v.value(), v_held) << c.name;
    EXPECT_EQ(w.value(), w_held) << c.name;
    EXPECT_EQ(text_of(v.value()), "ab") << c.name;
    EXPECT_EQ(text_of(w.value()), "abcdefgh") << c.name;
    EXPECT_EQ(space_.bytes_in_use(), in_use) << c.name;
    EXPECT_EQ(space_.released_block_sizes(), released) << c.name;
  }
  EXPECT_EQ(consume(left_part(space_, w, 1)), "a") << "one byte still fits";
}

class TinySpaceOperationsTest : public StringOperationsTest {
 protected:
  TinySpaceOperationsTest() : StringOperationsTest(48) {}
};

TEST_F(TinySpaceOperationsTest, FirstValueThatDoesNotFitRaises14) {
  Temporary mode = text("I");
  ASSERT_EQ(space_.bytes_in_use(), 45);
  EXPECT_EQ(raised_by([&] { text("O"); }), error::kNoStringSpace);
  EXPECT_EQ(space_.bytes_in_use(), 45);
  release_operand(space_, std::move(mode));
  EXPECT_EQ(consume(text("ABCD")), "ABCD") << "12 bytes above the constants";
}

// The string traffic of the conversion pass, line after line, with both file entries open.
TEST_F(StringOperationsTest, PassTrafficKeepsTheSpaceFlat) {
  constexpr int kLines = 100000;
  const std::string long_line(255, 'L');
  const std::string_view lines[] = {"ab", "// comment", "Qz", "//", "/x", "a", "", "abc",
                                    long_line, " b"};
  space_.reserve_block(32 + 128);  // the input file's entry
  space_.reserve_block(32 + 1);    // the output file's entry
  const int32_t before_pass = space_.bytes_in_use();

  StringVariable input_line;
  StringVariable swapped_pair;
  int converted = 0;
  const auto convert_line = [&](std::string_view line) {
    assign_string(space_, input_line, text(line));
    if (strings_equal(space_, left_part(space_, input_line, 2), comment_marker_)) return;
    if (string_length(space_, input_line) != 2) return;
    assign_string(space_, swapped_pair,
                  concatenate(space_, middle_part(space_, input_line, 2, 1),
                              middle_part(space_, input_line, 1, 1)));
    ++converted;
  };
  const auto room_of = [](StringValue value) { return value.length == 0 ? 0 : value.length + 8; };
  int32_t highest_reach = 0;
  for (int i = 0; i < kLines; ++i) {
    convert_line(lines[static_cast<size_t>(i) % std::size(lines)]);
    // All that is in use is the two variables' room; a block taken whole may hold up to 9
    // bytes more than its value.
    const int32_t surplus = space_.bytes_in_use() - before_pass - room_of(input_line.value()) -
                            room_of(swapped_pair.value());
    ASSERT_GE(surplus, 0) << "line " << i;
    ASSERT_LE(surplus, 2 * 9) << "line " << i;
    // Released room is reused rather than piling up below an ever higher top.
    int32_t reach = space_.bytes_in_use();
    for (const int32_t size : space_.released_block_sizes()) reach += size + 8;
    highest_reach = std::max(highest_reach, reach);
  }
  EXPECT_EQ(converted, kLines / 10 * 4);
  EXPECT_EQ(text_of(swapped_pair.value()), "b ");
  EXPECT_LT(highest_reach, 800);

  assign_string(space_, input_line, text(""));
  assign_string(space_, swapped_pair, text(""));
  EXPECT_EQ(space_.bytes_in_use(), before_pass);
}

}  // namespace
}  // namespace uncool
