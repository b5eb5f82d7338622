#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace uncool::host {

// What the pairs written said of the table, to tell whether the table written undoes it: the
// characters that replace more than one. While the program runs it costs a few steps a pair, as
// the output goes to the host, and nothing a line: a pair is known by its number among the pairs
// written. Only where characters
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

  // Bytes of the output as they go to the host, in order. The program writes each pair and then
  // its line end, CR LF, so that the output is records of four bytes, a pair's two first; they
  // are looked at in bulk, as the host's file gathers them, a few steps a record.
  void output_sent(std::span<const uint8_t> bytes) {
    if (collisions_.size() == kMostCollisions) {
      sent_ += bytes.size();
      return;
    }
    const uint8_t* at = bytes.data();
    const uint8_t* const end = at + bytes.size();
    uint64_t sent = sent_;
    sent_ += bytes.size();
    // A record begun in an earlier piece.
    for (; at < end && sent % kRecordBytes != 0; ++at, ++sent) {
      if (sent % kRecordBytes == 1) look_at(first_of_record_, *at, sent / kRecordBytes);
    }
    const uint64_t first_record = sent / kRecordBytes;
    const size_t whole = static_cast<size_t>(end - at) / kRecordBytes;
    for (size_t record = 0; record < whole; ++record) {
      look_at(at[record * kRecordBytes], at[record * kRecordBytes + 1], first_record + record);
    }
    at += whole * kRecordBytes;
    if (end - at >= 2) look_at(at[0], at[1], first_record + whole);
    if (at < end) first_of_record_ = at[0];
  }

  // Whether some character collides, so that the table's lines are wanted.
  bool wants_lines() const { return !collisions_.empty() && !lines_found_; }
  // Counts the table's lines from its bytes, to give the colliding pairs theirs. Once.
  void find_lines(const TableReader& read);

  // The characters that replace more than one, in the order the second one was met: the first
  // kMostCollisions of them, after which no more are looked for.
  static constexpr size_t kMostCollisions = 8;
  const std::vector<Collision>& collisions() const { return collisions_; }
  // Whether there may be more than those.
  bool stopped_looking() const { return collisions_.size() == kMostCollisions; }
  // The pairs that reached the output.
  uint64_t pairs_written() const { return (sent_ + 2) / kRecordBytes; }

 private:
  static constexpr uint64_t kRecordBytes = 4;

  // The pair of the record (its number from 0): `replacing` replaces `replaced` in the table.
  void look_at(uint8_t replacing, uint8_t replaced, uint64_t record) {
    const uint16_t seen = first_replaced_[replacing];
    if (seen != replaced + 1 && seen != kCollides) noticed(replacing, replaced, record + 1);
  }
  // The first sight of a replacing character, or one more character it replaces: kept out of
  // line, as a table's pairs mostly repeat what was seen.
  [[gnu::noinline]] void noticed(uint8_t replacing, uint8_t replaced, uint64_t pair_number);

  uint64_t sent_ = 0;  // bytes of the output
  uint8_t first_of_record_ = 0;
  bool lines_found_ = false;
  // Of each replacing character, the first character it replaces plus 1 (0: not met yet;
  // kCollides: it has replaced another since, and is among the collisions), and the number of
  // that pair.
  static constexpr uint16_t kCollides = 0xFFFF;
  std::array<uint16_t, 256> first_replaced_{};
  std::array<uint64_t, 256> first_pair_{};
  std::vector<Collision> collisions_;
};

}  // namespace uncool::host
