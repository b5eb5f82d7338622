#include "files/file_table.h"

#include <gtest/gtest.h>

namespace uncool {
namespace {

FileEntry entry_numbered(int16_t file_number, uint16_t block_address) {
  FileEntry entry;
  entry.file_number = file_number;
  entry.block = StringValue{block_address, 33};
  return entry;
}

// The removed entry comes back whole, so its block can be released after the table let it go.
TEST(FileTable, RemovingHandsTheEntryBackAndKeepsTheOthersInOrder) {
  FileTable table;
  table.append(entry_numbered(1, 100));
  table.append(entry_numbered(2, 200));
  table.append(entry_numbered(3, 300));

  std::optional<FileEntry> removed = table.remove(2);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->file_number, 2);
  EXPECT_EQ(removed->block.address, 200);
  ASSERT_EQ(table.entries().size(), 2u);
  EXPECT_EQ(table.entries()[0].file_number, 1);
  EXPECT_EQ(table.entries()[1].file_number, 3);
  EXPECT_EQ(table.entries()[1].block.address, 300);
  EXPECT_FALSE(table.remove(2)) << "no entry of that number is left";
}

}  // namespace
}  // namespace uncool
