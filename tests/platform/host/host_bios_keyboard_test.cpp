#include "platform/host/host_bios_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host/unique_fd.h"

namespace uncool::host {
namespace {

TEST(HostBiosKeyboardTest, KeysAreTheInputBytesThenCtrlZAtItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd read_end(ends[0]);
  ASSERT_EQ(::write(ends[1], "a\r", 2), 2);
  ::close(ends[1]);

  HostBiosKeyboard keyboard(read_end.get());
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key().character, 'a');
  EXPECT_EQ(keyboard.read_key().character, '\r');
  EXPECT_EQ(keyboard.read_key().character, 0x1A);
  EXPECT_EQ(keyboard.read_key().character, 0x1A) << "the end stays the end";
}

}  // namespace
}  // namespace uncool::host
