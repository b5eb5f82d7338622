#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/dos/device.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

// The drives of the simulated PC: the disk C and the diskette drives A and B, which hold a
// diskette only when the scenario gives files on them. Files by DOS name, their directories, the
// read-only attribute, write protection and the free room. Knows nothing of handles; the DOS file
// services work on it.
class SimDisk {
 public:
  enum class Lookup { kFile, kDirectory, kMissing, kNoPath, kDevice, kNotReady };
  enum class Purpose { kOpen, kCreate };
  struct Found {
    Lookup what = Lookup::kMissing;
    // The name as DOS keeps it, without leading "\", directories joined by "\", "A:" or "B:"
    // in front on a diskette drive.
    std::string key;
    std::optional<DosDevice> device;  // kDevice
    uint8_t drive = 2;                // 0 A:, 1 B:, 2 C:
  };

  explicit SimDisk(const Scenario& scenario);

  // What a DOS name denotes (see DosPath for how DOS reads it); parts are compared byte for byte.
  // A name with wildcards opens the first file of its directory that matches, in the directory's
  // order (the scenario's files as it lists them, then the files created during the run), and is
  // no name to create. A device name needs no disk unless a directory
  // leads to it ("\DEV" from the root is none); every other name on a diskette drive without a
  // diskette is not ready.
  Found find(std::string_view name, Purpose purpose) const;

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
  void add_file(const std::string& key, Bytes content);

  std::map<std::string, Bytes> files_;
  std::vector<std::string> directory_order_;  // the keys of files_ as their directories list them
  std::set<std::string> directories_;
  std::set<char> diskettes_;  // the diskette drives that hold one
  std::set<std::string> read_only_;
  bool write_protected_ = false;
  std::optional<uint32_t> free_;
};

}  // namespace uncool::sim
