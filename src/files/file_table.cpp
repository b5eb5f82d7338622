#include "files/file_table.h"

#include <algorithm>

namespace uncool {

std::optional<FileEntry> FileTable::remove(int16_t file_number) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const FileEntry& entry) {
    return entry.file_number == file_number;
  });
  if (found == entries_.end()) return std::nullopt;
  FileEntry removed = *found;
  entries_.erase(found);
  return removed;
}

}  // namespace uncool
