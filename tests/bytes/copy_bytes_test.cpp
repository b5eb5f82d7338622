#include "bytes/copy_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>

namespace uncool::platform {
namespace {

// Every count up to past the longest inline copy, from places at every alignment: each way of
// cutting a copy into moves must give exactly the bytes asked for and touch nothing around them.
TEST(CopyBytes, CopiesExactlyTheCountAndNothingAround) {
  std::array<uint8_t, 400> source;
  std::iota(source.begin(), source.end(), uint8_t{1});
  for (size_t count = 0; count <= 300; ++count) {
    for (size_t offset = 0; offset < 4; ++offset) {
      std::array<uint8_t, 400> target;
      target.fill(0xEE);
      copy_bytes(target.data() + 8 + offset, source.data() + offset, count);
      for (size_t i = 0; i < target.size(); ++i) {
        const bool inside = i >= 8 + offset && i < 8 + offset + count;
        const uint8_t expected = inside ? source[i - 8] : uint8_t{0xEE};
        ASSERT_EQ(target[i], expected) << "count " << count << ", offset " << offset << ", byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace uncool::platform
