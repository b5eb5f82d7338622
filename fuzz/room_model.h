#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace uncool::fuzzing {

// The room accounting of the string space told plainly: blocks by address, the released ones in
// release order, the free room above the highest. It predicts where every reservation lands
// and whether it fits, without the space's own headers and links.
class RoomModel {
 public:
  static constexpr int32_t kBookkeeping = 16;
  static constexpr int32_t kOverhead = 8;
  static constexpr int32_t kMinimumSplitSurplus = 10;
  static constexpr int32_t kMergeLimit = 32768;

  explicit RoomModel(int32_t capacity) : capacity_(capacity) {}

  // The header of the block given for n data bytes, 0 for the empty string, nothing when it does
  // not fit.
  std::optional<int32_t> reserve(int32_t n) {
    if (n == 0) return 0;
    for (auto it = released_.begin(); it != released_.end(); ++it) {
      Block& block = blocks_.at(*it);
      if (block.size < n) continue;
      const int32_t header = *it;
      const int32_t surplus = block.size - n;
      if (surplus < kMinimumSplitSurplus) {
        block.free = false;
        released_.erase(it);
        return header;
      }
      block.size = surplus - kOverhead;
      const int32_t taken = header + kOverhead + block.size;
      blocks_[taken] = Block{n, false};
      return taken;
    }
    if (capacity_ - top_ < n + kOverhead) return std::nullopt;
    const int32_t header = top_;
    blocks_[header] = Block{n, false};
    top_ += n + kOverhead;
    return header;
  }

  void release(int32_t header) {
    if (header == 0) return;
    auto it = blocks_.find(header);
    int32_t size = it->second.size;
    if (header + kOverhead + size == top_) {
      top_ = header;
      it = blocks_.erase(it);
      if (it != blocks_.begin() && std::prev(it)->second.free) {
        const auto below = std::prev(it);
        unlist(below->first);
        top_ = below->first;
        blocks_.erase(below);
      }
      return;
    }
    int32_t merged = header;
    bool listed = false;
    if (it != blocks_.begin()) {
      const auto below = std::prev(it);
      if (below->second.free && below->second.size + kOverhead + size < kMergeLimit) {
        merged = below->first;
        size += below->second.size + kOverhead;
        listed = true;
        blocks_.erase(it);
      }
    }
    const auto above = blocks_.upper_bound(merged);
    if (above != blocks_.end() && above->second.free &&
        size + kOverhead + above->second.size < kMergeLimit) {
      const auto place = std::find(released_.begin(), released_.end(), above->first);
      if (listed) {
        released_.erase(place);
      } else {
        *place = merged;
        listed = true;
      }
      size += kOverhead + above->second.size;
      blocks_.erase(above);
    }
    if (!listed) released_.push_back(merged);
    blocks_[merged] = Block{size, true};
  }

  int32_t bytes_in_use() const {
    int32_t in_use = top_;
    for (int32_t header : released_) in_use -= blocks_.at(header).size + kOverhead;
    return in_use;
  }

  std::vector<int32_t> released_sizes() const {
    std::vector<int32_t> sizes;
    for (int32_t header : released_) sizes.push_back(blocks_.at(header).size);
    return sizes;
  }

 private:
  struct Block {
    int32_t size;
    bool free;
  };

  void unlist(int32_t header) {
    released_.erase(std::find(released_.begin(), released_.end(), header));
  }

  int32_t capacity_;
  int32_t top_ = kBookkeeping;
  std::map<int32_t, Block> blocks_;
  std::vector<int32_t> released_;
};

}  // namespace uncool::fuzzing
