#include "platform/host/files/pair_watch.h"

#include <cstring>

namespace uncool::host {

namespace {

constexpr uint32_t kPieceLength = 255;
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kLineFeed = '\n';
// Pairs read and not yet written are at most those of a block and a line ahead; more means the
// watch has lost the reader's way, and the oldest are let go.
constexpr size_t kMostPairsAhead = 1024;

}  // namespace

void PairWatch::table_read(std::span<const uint8_t> bytes, bool ended) {
  const uint8_t* at = bytes.data();
  const uint8_t* const end = at + bytes.size();
  while (at < end) {
    if (skipping_line_feeds_) {
      while (at < end && *at == kLineFeed) ++at;
      if (at == end) break;
      skipping_line_feeds_ = false;
    }
    const auto* cr = static_cast<const uint8_t*>(std::memchr(at, kCarriageReturn, static_cast<size_t>(end - at)));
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
  if (ended && collected_ > 0) end_line();
}

void PairWatch::take_segment(const uint8_t* bytes, size_t count) {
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

void PairWatch::end_line() {
  if (collected_ == 2 && !(first_ == '/' && second_ == '/')) {
    if (pairs_read_.size() == kMostPairsAhead) pairs_read_.pop_front();
    pairs_read_.push_back({first_, second_, line_});
  }
  collected_ = 0;
}

void PairWatch::output_written(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // The program writes each pair, then its line end.
  const bool pair = pair_next_;
  pair_next_ = !pair_next_;
  if (pair && bytes.size() == 2) pair_written(bytes[0], bytes[1]);
}

void PairWatch::pair_written(uint8_t first, uint8_t second) {
  ++pairs_written_;
  // The pair written is the table's line reversed: `first` replaces `second` there.
  uint32_t line = 0;
  for (size_t i = 0; i < pairs_read_.size(); ++i) {
    if (pairs_read_[i].first == second && pairs_read_[i].second == first) {
      line = pairs_read_[i].line;
      pairs_read_.erase(pairs_read_.begin(), pairs_read_.begin() + static_cast<ptrdiff_t>(i) + 1);
      break;
    }
  }
  Replacing& replacing = replacing_[first];
  if (!replacing.met) {
    replacing = {true, false, second, line};
  } else if (!replacing.collides && replacing.replaced != second) {
    replacing.collides = true;
    collisions_.push_back({first, {replacing.replaced, second}, {replacing.line, line}});
  }
}

}  // namespace uncool::host
