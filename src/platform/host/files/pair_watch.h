#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace uncool::host {

// What the pairs written said of the table, to tell whether the table written undoes it: the
// characters that replace more than one. While the program runs it costs a few steps a pair and
// nothing a line: a pair is known by its number among the pairs written. Only where characters
// collide are the table's lines counted, after the run, from the table's bytes: they are followed
// as the reader ends lines (a CR ends a line unless it follows a collected LF, the LFs after it
// are skipped, 255 characters make a piece), and lines are counted from 1 by the CRs that end
// them. A pair whose line is not found so (the table's bytes cannot be read again, as of a serial
// port, or the reader's own rules for the 255th character or an end-of-file byte put it
// elsewhere) is named without a line.
class PairWatch {
 public:
  // A character of the table that replaces more than one: the replacing character, the first
  // two it replaces, and the table lines of the first pair of each (0: not known).
  struct Collision {
    uint8_t replacing = 0;
    std::array<uint8_t, 2> replaced{};
    std::array<uint64_t, 2> pair_numbers{};  // among the pairs written, from 1
    std::array<uint64_t, 2> lines{};
  };
  // Reads table bytes from the offset into the span; the count read, 0 at the end or on failure.
  using TableReader = std::function<size_t(uint64_t offset, std::span<uint8_t> into)>;

  // Bytes written to the output, in order: pairs and their line ends, one write each.
  void output_written(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    // The program writes each pair, then its line end.
    const bool pair = pair_next_;
    pair_next_ = !pair_next_;
    if (pair && bytes.size() == 2) pair_written(bytes[0], bytes[1]);
  }

  // Whether some character collides, so that the table's lines are wanted.
  bool wants_lines() const { return !collisions_.empty() && !lines_found_; }
  // Counts the table's lines from its bytes, to give the colliding pairs theirs. Once.
  void find_lines(const TableReader& read);

  // The characters that replace more than one, in the order the second one was met.
  const std::vector<Collision>& collisions() const { return collisions_; }
  uint64_t pairs_written() const { return pairs_written_; }

 private:
  struct Replacing {
    bool met = false;
    bool collides = false;
    uint8_t replaced = 0;
    uint64_t pair_number = 0;
  };

  void pair_written(uint8_t first, uint8_t second) {
    ++pairs_written_;
    // The pair written is the table's line reversed: `first` replaces `second` there.
    Replacing& replacing = replacing_[first];
    if (!replacing.met) {
      replacing = {true, false, second, pairs_written_};
    } else if (!replacing.collides && replacing.replaced != second) {
      collision(replacing, first, second);
    }
  }
  void collision(Replacing& replacing, uint8_t first, uint8_t second);

  bool pair_next_ = true;  // the next write is a pair, not its line end
  uint64_t pairs_written_ = 0;
  bool lines_found_ = false;
  std::array<Replacing, 256> replacing_{};
  std::vector<Collision> collisions_;
};

}  // namespace uncool::host
