#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "files/file_entry.h"
#include "strings/string_space.h"

namespace uncool {

// The open entries in the order of opening, searched by file number. No fixed capacity: the room
// of each entry comes from the string space.
class FileTable {
 public:
  // The entry of that number, or null. Inline: every read and write of a line asks for it.
  FileEntry* find_entry(int16_t file_number) {
    for (FileEntry& entry : entries_) {
      if (entry.file_number == file_number) return &entry;
    }
    return nullptr;
  }

  void append(const FileEntry& entry) { entries_.push_back(entry); }
  // Takes out the entry of that number, leaving the others in their order, and hands it back:
  // a reference into the table does not outlive the removal.
  std::optional<FileEntry> remove(int16_t file_number);
  bool empty() const { return entries_.empty(); }
  // The entry opened earliest; the table must not be empty.
  FileEntry& first() { return entries_.front(); }
  const std::vector<FileEntry>& entries() const { return entries_; }

 private:
  std::vector<FileEntry> entries_;
};

// The buffer of an entry: the bytes of its block after the entry's own 32.
inline std::span<uint8_t> entry_buffer(StringSpace& space, const FileEntry& entry) {
  return space.bytes(entry.block).subspan(kFileEntryBytes, entry.buffer_size);
}

}  // namespace uncool
