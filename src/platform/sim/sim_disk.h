#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/sim/scenario.h"

namespace uncool::sim {

// Drive C of the simulated PC: files by DOS name, their directories, the read-only attribute,
// write protection and the free room. Knows nothing of handles; the DOS file services work on it.
class SimDisk {
 public:
  enum class Lookup { kFile, kDirectory, kMissing, kNoPath, kOtherDrive };
  struct Found {
    Lookup what = Lookup::kMissing;
    std::string key;  // the name without drive and leading "\", directories joined by "\"
  };

  explicit SimDisk(const Scenario& scenario);

  // What a DOS name denotes. Names are compared byte for byte as given.
  Found find(std::string_view name) const;

  bool read_only(const std::string& key) const { return read_only_.contains(key); }
  bool write_protected() const { return write_protected_; }
  std::optional<uint32_t> free_bytes() const { return free_; }

  const Bytes& content(const std::string& key) const { return files_.at(key); }
  // A new empty file, or the existing one emptied; its room goes back to the free room.
  void create_empty(const std::string& key);
  // Writes at the position, as much as the free room allows (bytes beyond the end of the file
  // cost room, a gap before them too); gives the count written.
  uint32_t write_at(const std::string& key, uint32_t position, std::string_view bytes);
  // Cuts (or, past the end, lengthens) the file to the position.
  void cut_at(const std::string& key, uint32_t position);

  // Every file by key; a directory that holds nothing as "KEY\" with no content.
  std::map<Bytes, Bytes> files() const;

 private:
  void grow_free(uint64_t bytes);

  std::map<std::string, Bytes> files_;
  std::set<std::string> directories_;
  std::set<std::string> read_only_;
  bool write_protected_ = false;
  std::optional<uint32_t> free_;
};

}  // namespace uncool::sim
