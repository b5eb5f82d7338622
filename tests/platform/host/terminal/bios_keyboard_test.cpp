/*
 * Feeds the keyboard from a pipe and checks that the bytes written come out as keys, followed by
 * Ctrl-Z for the end of the input, which waits as a key once but can be read again.
 */
#include "platform/host/terminal/bios_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host/descriptors/unique_fd.h"

namespace uncool::host {
namespace {

struct Pipe {
  Pipe() {
    int ends[2] = {-1, -1};
    made = ::pipe(ends) == 0;
    read_end = UniqueFd(ends[0]);
    write_end = UniqueFd(ends[1]);
  }
  bool made;
  UniqueFd read_end;
  UniqueFd write_end;
};

TEST(HostBiosKeyboardTest, KeysAreTheInputBytesThenCtrlZAtItsEnd) {
  Pipe input;
  ASSERT_TRUE(input.made);
  ASSERT_EQ(::write(input.write_end.get(), "a\r", 2), 2);
  // Closes the only write end, so that the keyboard finds the end after two bytes; with it open, a
  // further read would block.
  input.write_end.reset();

  HostBiosKeyboard keyboard(input.read_end.get());
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key().character, 'a');
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key().character, '\r');
  EXPECT_TRUE(keyboard.key_waiting()) << "the end comes as one key";
  EXPECT_EQ(keyboard.read_key().character, 0x1A);
  EXPECT_FALSE(keyboard.key_waiting()) << "after the end no key waits";
  EXPECT_EQ(keyboard.read_key().character, 0x1A) << "the end stays the end";
}

}  // namespace
}  // namespace uncool::host
