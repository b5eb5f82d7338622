#include "platform/host/files/pair_watch.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace uncool::host {

namespace {

constexpr uint32_t kPieceLength = 255;
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kLineFeed = '\n';
constexpr size_t kReadSize = 64 * 1024;

// The table's lines as the reader ends them, each line of two characters that is no comment
// numbered as the pair it gives.
class LineCounter {
 public:
  // Called with each pair line's number among the pairs, its two characters and its line.
  using PairLine =
      std::function<void(uint64_t pair_number, uint8_t first, uint8_t second, uint64_t line)>;
  explicit LineCounter(PairLine pair_line) : pair_line_(std::move(pair_line)) {}

  void take(const uint8_t* at, const uint8_t* end) {
    while (at < end) {
      if (skipping_line_feeds_) {
        while (at < end && *at == kLineFeed) ++at;
        if (at == end) break;
        skipping_line_feeds_ = false;
      }
      const auto* cr = static_cast<const uint8_t*>(
          std::memchr(at, kCarriageReturn, static_cast<size_t>(end - at)));
      take_segment(at, static_cast<size_t>((cr != nullptr ? cr : end) - at));
      if (cr == nullptr) break;
      at = cr + 1;
      if (collected_ > 0 && last_ == kLineFeed) {
        take_segment(cr, 1);  // a CR after a collected LF is a character of the line
      } else {
        end_line();
        ++line_;
        skipping_line_feeds_ = true;
      }
    }
  }
  void end() {
    if (collected_ > 0) end_line();
  }

 private:
  void take_segment(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    const uint64_t total = uint64_t{collected_} + count;
    size_t piece_start = 0;  // where the current piece starts in the segment
    if (total > kPieceLength) {
      // Whole pieces end inside the segment; only the last one's length and start matter.
      const auto in_last = static_cast<uint32_t>(total % kPieceLength);
      piece_start = count - in_last;
      collected_ = in_last;
    } else {
      collected_ = static_cast<uint32_t>(total);
    }
    const uint32_t before = collected_ - static_cast<uint32_t>(count - piece_start);
    if (before == 0 && piece_start < count) first_ = bytes[piece_start];
    if (before <= 1 && collected_ >= 2) second_ = bytes[piece_start + 1 - before];
    last_ = bytes[count - 1];
  }
  void end_line() {
    if (collected_ == 2 && !(first_ == '/' && second_ == '/')) {
      pair_line_(++pairs_, first_, second_, line_);
    }
    collected_ = 0;
  }

  PairLine pair_line_;
  uint64_t line_ = 1;
  uint64_t pairs_ = 0;
  uint32_t collected_ = 0;  // characters of the current piece
  uint8_t first_ = 0;
  uint8_t second_ = 0;
  uint8_t last_ = 0;
  bool skipping_line_feeds_ = false;
};

}  // namespace

void PairWatch::noticed(uint8_t replacing, uint8_t replaced, uint64_t pair_number) {
  if (first_replaced_[replacing] == 0) {
    first_replaced_[replacing] = static_cast<uint16_t>(replaced + 1);
    first_pair_[replacing] = pair_number;
    return;
  }
  collisions_.push_back({replacing,
                         {static_cast<uint8_t>(first_replaced_[replacing] - 1), replaced},
                         {first_pair_[replacing], pair_number},
                         {}});
  first_replaced_[replacing] = kCollides;
  // Enough: nothing more is looked at, in this piece or after it.
  if (collisions_.size() == kMostCollisions) first_replaced_.fill(kCollides);
}

void PairWatch::find_lines(const TableReader& read) {
  if (!wants_lines()) return;
  lines_found_ = true;
  const size_t with_lines = collisions_.size();
  // The pair numbers looked for, and the last of them, after which nothing more is read.
  uint64_t last_wanted = 0;
  for (size_t i = 0; i < with_lines; ++i) {
    last_wanted =
        std::max({last_wanted, collisions_[i].pair_numbers[0], collisions_[i].pair_numbers[1]});
  }
  uint64_t counted = 0;
  LineCounter counter(
      [&](uint64_t number, uint8_t table_first, uint8_t table_second, uint64_t line) {
        counted = number;
        for (size_t i = 0; i < with_lines; ++i) {
          Collision& collision = collisions_[i];
          for (size_t side = 0; side < 2; ++side) {
            // The table's line is the pair reversed; a line elsewhere than the watch's count says
            // is none.
            if (collision.pair_numbers[side] == number && table_second == collision.replacing &&
                table_first == collision.replaced[side]) {
              collision.lines[side] = line;
            }
          }
        }
      });
  std::vector<uint8_t> block(kReadSize);
  uint64_t offset = 0;
  while (counted < last_wanted) {
    const size_t got = read(offset, block);
    if (got == 0) {
      counter.end();
      break;
    }
    counter.take(block.data(), block.data() + got);
    offset += got;
  }
}

}  // namespace uncool::host
