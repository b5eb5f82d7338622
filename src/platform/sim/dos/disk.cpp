#include "platform/sim/dos/disk.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/sim/dos/path.h"

namespace uncool::sim {
namespace {
constexpr uint64_t kPartitionBytes = 32u * 1024u * 1024u;
}  // namespace

SimDisk::SimDisk(const Scenario& scenario)
    : write_protected_(scenario.write_protected), free_(scenario.disk_free) {
  for (const auto& [name, content] : scenario.files) {
    const DosPath path = parse_dos_path(name);
    if (!path.valid() || path.components.empty()) continue;
    if (path.drive != 'C') diskettes_.insert(path.drive);
    std::string directory = path.drive_prefix();
    const size_t directories = path.directory ? path.components.size() : path.components.size() - 1;
    for (size_t i = 0; i < directories; ++i) {
      if (i > 0) directory += '\\';
      directory += path.components[i];
      directories_.insert(directory);
    }
    if (!path.directory) add_file(path.joined(), content);
  }
  for (const auto& name : scenario.read_only) read_only_.insert(parse_dos_path(name).joined());
}

void SimDisk::add_file(const std::string& key, Bytes content) {
  // A new entry goes at the end of its directory, as DOS makes it in the first free slot of a
  // directory that nothing was ever deleted from.
  if (!files_.contains(key)) directory_order_.push_back(key);
  files_[key] = std::move(content);
}

namespace {

// The directory that holds a key and the key's last part: "SUB\X" is in "SUB", "A:X" in "A:".
std::pair<std::string_view, std::string_view> split_key(std::string_view key) {
  const size_t separator = key.rfind('\\');
  if (separator != std::string_view::npos) {
    return {key.substr(0, separator), key.substr(separator + 1)};
  }
  const size_t drive = key.size() >= 2 && key[1] == ':' ? 2 : 0;
  return {key.substr(0, drive), key.substr(drive)};
}

}  // namespace

SimDisk::Found SimDisk::find(std::string_view name, Purpose purpose) const {
  const DosPath path = parse_dos_path(name);
  if (!path.valid()) return {Lookup::kNoPath, {}, {}, 2};
  const auto drive = static_cast<uint8_t>(path.drive - 'A');
  const bool in_drive = path.drive == 'C' || diskettes_.contains(path.drive);
  const std::string parent = path.parent();
  const bool at_root = path.components.size() <= 1;
  auto directory_exists = [&] { return at_root || directories_.contains(parent); };
  auto answer = [drive](Lookup what, std::string key = {}) {
    return Found{what, std::move(key), {}, drive};
  };

  if (!path.components.empty() && !path.directory && !path.wildcards) {
    if (auto device = dos_device_named(path.components.back())) {
      // Like a bare device name, one under "\DEV" needs neither the disk nor the directory.
      if (path.in_device_directory()) return {Lookup::kDevice, device->name, device, drive};
      if (!at_root && !in_drive) return answer(Lookup::kNotReady);
      if (!directory_exists()) return answer(Lookup::kNoPath);
      return {Lookup::kDevice, device->name, device, drive};
    }
  }
  if (!in_drive) return answer(Lookup::kNotReady);
  if (path.components.empty() || !directory_exists()) return answer(Lookup::kNoPath);
  if (path.wildcards) {
    if (purpose == Purpose::kCreate) return answer(Lookup::kNoPath);
    for (const auto& key : directory_order_) {
      const auto [holder, part] = split_key(key);
      if (holder == parent && matches_pattern(path.components.back(), part)) {
        return answer(Lookup::kFile, key);
      }
    }
    return answer(Lookup::kMissing);
  }
  std::string key = path.joined();
  if (directories_.contains(key)) return answer(Lookup::kDirectory, key);
  if (path.directory) return answer(Lookup::kNoPath, key);  // "NAME\" where NAME is no directory
  if (files_.contains(key)) return answer(Lookup::kFile, key);
  return answer(Lookup::kMissing, key);
}

void SimDisk::grow_free(uint64_t bytes) {
  if (free_) {
    *free_ = static_cast<uint32_t>(
        std::min<uint64_t>(*free_ + bytes, std::numeric_limits<uint32_t>::max()));
  }
}

void SimDisk::create_empty(const std::string& key) {
  if (const auto existing = files_.find(key); existing != files_.end()) {
    grow_free(existing->second.size());
    existing->second.clear();
    return;
  }
  add_file(key, {});
}

uint32_t SimDisk::write_at(const std::string& key, uint32_t position, std::string_view bytes) {
  auto& content = files_.at(key);
  const uint64_t size = content.size();
  // Only the bytes that lie beyond the present end take room. Without a given free room a file
  // still ends at the 32 MiB that a DOS 3.30 partition holds.
  const uint64_t room_end = free_ ? size + *free_ : std::max<uint64_t>(size, kPartitionBytes);
  const uint64_t count =
      room_end > position ? std::min<uint64_t>(bytes.size(), room_end - position) : 0;
  if (count == 0) return 0;
  const uint64_t end = position + count;
  if (end > size) {
    if (free_) *free_ -= static_cast<uint32_t>(end - size);
    content.resize(static_cast<size_t>(end), '\0');
  }
  // The position lies within the content now, whose size a difference of its iterators holds.
  std::copy_n(bytes.begin(), count,
              content.begin() + static_cast<std::string::difference_type>(position));
  return static_cast<uint32_t>(count);
}

void SimDisk::cut_at(const std::string& key, uint32_t position) {
  auto& content = files_.at(key);
  if (position < content.size()) {
    grow_free(content.size() - position);
    content.resize(position);
    return;
  }
  // DOS lengthens a file whose pointer stands past its end; the room must be there.
  const uint64_t more = position - content.size();
  if ((free_ && more > *free_) || position > kPartitionBytes) return;
  if (free_) *free_ -= static_cast<uint32_t>(more);
  content.resize(position, '\0');
}

std::map<Bytes, Bytes> SimDisk::files() const {
  std::map<Bytes, Bytes> all(files_.begin(), files_.end());
  for (const auto& directory : directories_) {
    const std::string prefix = directory + '\\';
    const bool holds_something =
        std::any_of(files_.begin(), files_.end(),
                    [&](const auto& entry) { return entry.first.starts_with(prefix); }) ||
        std::any_of(directories_.begin(), directories_.end(),
                    [&](const auto& other) { return other.starts_with(prefix); });
    if (!holds_something) all[prefix] = "";
  }
  return all;
}

}  // namespace uncool::sim
