#include "strings/string_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/run_time_error.h"
#include "support/raised_by.h"

namespace uncool {
namespace {

using testing::as_bytes;
using testing::raised_by;

constexpr std::string_view kConstantTexts = "//uncool.ltr";
// Bookkeeping plus the constant texts' one block.
constexpr int32_t kBaseInUse = 16 + 12 + 8;

class StringSpaceTest : public ::testing::Test {
 protected:
  explicit StringSpaceTest(int32_t capacity = StringSpace::kMaxCapacity) : space_(capacity) {
    constants_ = space_.place_permanent(as_bytes(kConstantTexts));
  }

  StringSpace space_;
  StringValue constants_;
};

TEST_F(StringSpaceTest, TheConstantsLeave65500BytesFree) {
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse);
  EXPECT_EQ(space_.capacity() - space_.bytes_in_use(), 65500);
  // 32,775 + 32,725 bytes fill the space to its last byte.
  space_.reserve_block(32767);
  space_.reserve_block(32717);
  EXPECT_EQ(space_.bytes_in_use(), 65536);
  EXPECT_EQ(raised_by([&] { space_.reserve_block(1); }), error::kNoStringSpace);
  EXPECT_EQ(space_.bytes_in_use(), 65536);
}

TEST_F(StringSpaceTest, EmptyBlockTakesNoRoom) {
  const StringValue empty = space_.reserve_block(0);
  EXPECT_EQ(empty, StringValue{});
  space_.release_block(empty);
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse);
  EXPECT_TRUE(space_.released_block_sizes().empty());
}

TEST_F(StringSpaceTest, ReservedBlocksCostTheirSizePlusEight) {
  const StringValue first = space_.reserve_block(5);
  const StringValue second = space_.reserve_block(7);
  EXPECT_EQ(first.length, 5);
  EXPECT_EQ(second.address, first.address + 5 + 8);
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse + 13 + 15);
  space_.release_block(first);
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse + 15);
  EXPECT_EQ(space_.released_block_sizes(), std::vector<int32_t>{5});
}

TEST_F(StringSpaceTest, FirstFitFollowsReleaseOrderNotAddressOrder) {
  // Released blocks a (30), b (50), c (40), kept apart by blocks in use, released b, a, c.
  const StringValue a = space_.reserve_block(30);
  space_.reserve_block(1);
  const StringValue b = space_.reserve_block(50);
  space_.reserve_block(1);
  const StringValue c = space_.reserve_block(40);
  space_.reserve_block(1);
  space_.release_block(b);
  space_.release_block(a);
  space_.release_block(c);
  ASSERT_EQ(space_.released_block_sizes(), (std::vector<int32_t>{50, 30, 40}));

  // a lies lower and fits, but b was released first.
  const StringValue from_b = space_.reserve_block(25);
  EXPECT_EQ(from_b.address, b.address + 50 - 25);
  EXPECT_EQ(space_.released_block_sizes(), (std::vector<int32_t>{17, 30, 40}));

  // Neither the rest of b nor a holds 35: c does, with 5 over, so it is taken whole.
  const StringValue from_c = space_.reserve_block(35);
  EXPECT_EQ(from_c.address, c.address);
  EXPECT_EQ(space_.released_block_sizes(), (std::vector<int32_t>{17, 30}));
}

TEST_F(StringSpaceTest, SplitsOnlyWhenTenOrMoreBytesAreLeftOver) {
  struct Case {
    const char* name;
    int16_t request;
    bool split;
  };
  const Case cases[] = {
      {"surplus 10 splits", 30, true},
      {"surplus 9 takes the whole block", 31, false},
      {"exact fit", 40, false},
  };
  for (const Case& c : cases) {
    space_.reset();
    const StringValue free_block = space_.reserve_block(40);
    space_.reserve_block(1);
    space_.release_block(free_block);
    const int32_t in_use_before = space_.bytes_in_use();

    const StringValue taken = space_.reserve_block(c.request);
    EXPECT_EQ(taken.length, c.request) << c.name;
    if (c.split) {
      EXPECT_EQ(taken.address, free_block.address + 40 - c.request) << c.name;
      EXPECT_EQ(space_.released_block_sizes(), std::vector<int32_t>{40 - c.request - 8}) << c.name;
      EXPECT_EQ(space_.bytes_in_use(), in_use_before + c.request + 8) << c.name;
    } else {
      EXPECT_EQ(taken.address, free_block.address) << c.name;
      EXPECT_TRUE(space_.released_block_sizes().empty()) << c.name;
      EXPECT_EQ(space_.bytes_in_use(), in_use_before + 40 + 8) << c.name;
      // The surplus stayed inside and comes back with the block.
      space_.release_block(taken);
      EXPECT_EQ(space_.released_block_sizes(), std::vector<int32_t>{40}) << c.name;
    }
  }
}

// Blocks a, b, c, ... are reserved in this order from the bottom up; with a guard, one more
// block in use lies above them all. They are then released in the order given.
TEST_F(StringSpaceTest, ReleasedRoomMergesAndGoesBackToTheTop) {
  enum class Top { kGuarded, kOpen };
  struct Case {
    const char* name;
    std::vector<int16_t> sizes;
    Top top;
    std::string release_order;
    std::vector<int32_t> released;
    // A reservation that then must land at the start of the named block (0: none).
    int16_t then_reserve;
    char lands_at;
  };
  const Case cases[] = {
      {"lone blocks are appended", {10, 5, 40}, Top::kGuarded, "ca", {40, 10}, 0, 0},
      {"merge below keeps its place", {30, 40, 5, 10}, Top::kGuarded, "adb", {78, 10}, 78, 'a'},
      {"merge above takes its place",
       {5, 40, 50, 5, 10}, Top::kGuarded, "ceb", {98, 10}, 98, 'b'},
      {"merges both ways",
       {30, 40, 50, 5, 10}, Top::kGuarded, "ceab", {10, 136}, 136, 'a'},
      {"merge to 32,767 is made", {16379, 16380}, Top::kGuarded, "ab", {32767}, 32767, 'a'},
      {"merge below to 32,768 is refused",
       {16380, 16380}, Top::kGuarded, "ab", {16380, 16380}, 0, 0},
      {"merge above to 32,768 is refused",
       {16380, 16380}, Top::kGuarded, "ba", {16380, 16380}, 0, 0},
      {"refused below, made above",
       {20000, 12760, 10}, Top::kGuarded, "acb", {20000, 12778}, 0, 0},
      {"highest block goes back to the top", {10, 20}, Top::kOpen, "b", {}, 30, 'b'},
      {"top also takes the free block below", {10, 20}, Top::kOpen, "ab", {}, 30, 'a'},
      {"top takes only one free block",
       {16380, 16380, 10}, Top::kOpen, "abc", {16380}, 16390, 'b'},
  };
  for (const Case& c : cases) {
    space_.reset();
    std::vector<StringValue> blocks;
    for (const int16_t size : c.sizes) blocks.push_back(space_.reserve_block(size));
    int32_t expected_in_use = space_.bytes_in_use();
    if (c.top == Top::kGuarded) {
      space_.reserve_block(1);
      expected_in_use += 9;
    }
    for (const char name : c.release_order) {
      const StringValue block = blocks[static_cast<size_t>(name - 'a')];
      space_.release_block(block);
      expected_in_use -= block.length + 8;
    }
    EXPECT_EQ(space_.released_block_sizes(), c.released) << c.name;
    EXPECT_EQ(space_.bytes_in_use(), expected_in_use) << c.name;
    if (c.then_reserve != 0) {
      const StringValue block = space_.reserve_block(c.then_reserve);
      EXPECT_EQ(block.address, blocks[static_cast<size_t>(c.lands_at - 'a')].address) << c.name;
    }
  }
}

TEST_F(StringSpaceTest, BytesOfABlockAreItsOwn) {
  const StringValue a = space_.reserve_block(3);
  const StringValue b = space_.reserve_block(2);
  const auto bytes_of_a = space_.bytes(a);
  const auto bytes_of_b = space_.bytes(b);
  std::fill(bytes_of_a.begin(), bytes_of_a.end(), uint8_t{0xAA});
  std::fill(bytes_of_b.begin(), bytes_of_b.end(), uint8_t{0x00});
  EXPECT_EQ(std::vector<uint8_t>(space_.bytes(a).begin(), space_.bytes(a).end()),
            std::vector<uint8_t>(3, 0xAA));
  const auto constants = space_.bytes(constants_);
  EXPECT_EQ(std::string(constants.begin(), constants.end()), kConstantTexts);
}

TEST_F(StringSpaceTest, ResetKeepsOnlyTheConstants) {
  const StringValue first = space_.reserve_block(20);
  space_.reserve_block(30);
  space_.reserve_block(1);
  space_.release_block(first);
  space_.reset();
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse);
  EXPECT_TRUE(space_.released_block_sizes().empty());
  EXPECT_EQ(space_.reserve_block(4).address, first.address);
  const auto constants = space_.bytes(constants_);
  EXPECT_EQ(std::string(constants.begin(), constants.end()), kConstantTexts);
}

class TinyStringSpaceTest : public StringSpaceTest {
 protected:
  TinyStringSpaceTest() : StringSpaceTest(48) {}
};

TEST_F(TinyStringSpaceTest, TwelveBytesAreLeftAboveTheConstants) {
  EXPECT_EQ(raised_by([&] { space_.reserve_block(5); }), error::kNoStringSpace);
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse);
  const StringValue fits = space_.reserve_block(4);
  EXPECT_EQ(space_.bytes_in_use(), 48);
  EXPECT_EQ(raised_by([&] { space_.reserve_block(1); }), error::kNoStringSpace);
  EXPECT_EQ(space_.bytes_in_use(), 48);
  space_.release_block(fits);
  EXPECT_EQ(space_.bytes_in_use(), kBaseInUse);
}

}  // namespace
}  // namespace uncool
