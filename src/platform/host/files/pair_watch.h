#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace uncool::host {

// What the pairs written said of the table, to tell whether the table written undoes it: the
// characters that replace more than one character. The table's bytes are followed as the reader
// ends lines (a CR ends a line unless it follows a collected LF, the LFs after it are skipped,
// 255 characters make a piece), so that each pair written is given the table line it came from;
// a pair whose line the watch cannot find (one after an end-of-file byte, or a piece of a long
// line ended by the reader's own rules) is counted without a line. Lines are counted from 1 by
// the CRs that end them. Costs a look for the next CR per line read and a few steps per pair.
class PairWatch {
 public:
  // A character of the table that replaces more than one: the replacing character, the first
  // two it replaces, and the table lines of the first pair of each (0: not known).
  struct Collision {
    uint8_t replacing = 0;
    std::array<uint8_t, 2> replaced{};
    std::array<uint32_t, 2> lines{};
  };

  // Bytes read from the table, in order; `ended`: the read gave fewer than asked, the data is at
  // its end.
  void table_read(std::span<const uint8_t> bytes, bool ended);
  // Bytes written to the output, in order: pairs and their line ends, one write each.
  void output_written(std::span<const uint8_t> bytes);

  // The characters that replace more than one, in the order the second one was met.
  const std::vector<Collision>& collisions() const { return collisions_; }
  // The count of pairs written.
  uint64_t pairs_written() const { return pairs_written_; }

 private:
  struct TablePair {
    uint8_t first;
    uint8_t second;
    uint32_t line;
  };
  struct Replacing {
    bool met = false;
    bool collides = false;
    uint8_t replaced = 0;
    uint32_t line = 0;
  };

  void take_segment(const uint8_t* bytes, size_t count);
  void end_line();
  void pair_written(uint8_t first, uint8_t second);

  // The line being followed.
  uint32_t line_ = 1;
  uint32_t collected_ = 0;  // characters of the current piece
  uint8_t first_ = 0;
  uint8_t second_ = 0;
  uint8_t last_ = 0;
  bool skipping_line_feeds_ = false;
  std::deque<TablePair> pairs_read_;  // lines of two characters, not yet written

  bool pair_next_ = true;  // the next write is a pair, not its line end
  uint64_t pairs_written_ = 0;
  std::array<Replacing, 256> replacing_{};
  std::vector<Collision> collisions_;
};

}  // namespace uncool::host
