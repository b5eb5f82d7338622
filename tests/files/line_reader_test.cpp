#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sim/pc/machine_halt.h"
#include "support/files_on_sim.h"

namespace uncool {
namespace {

using testing::FilesOnSim;
using testing::raised_by;

sim::Scenario disk_with(const std::string& name, const std::string& content) {
  sim::Scenario scenario;
  scenario.files.emplace_back(name, content);
  return scenario;
}

struct Reading {
  std::vector<std::string> lines;
  int16_t error = 0;  // the error that stopped the reading, 0 when the end was reached
};

// Reads a table the way the conversion does: the end test before every read.
Reading read_all(const std::string& content) {
  FilesOnSim on(disk_with("T", content));
  on.open(1, "T", "I");
  Reading reading;
  reading.error = raised_by([&] {
    while (!at_end_of_file(on.files(), 1)) {
      Temporary line = read_line(on.files(), 1);
      reading.lines.push_back(on.bytes_of(line.value()));
      on.strings().release_block(line.take());
    }
  });
  return reading;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

struct Case {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
  int16_t error = 0;
};

TEST(ReadLine, ReadsLinesAsTheConversionSeesThem) {
  const std::string letters255 = repeat('x', 254);
  const Case cases[] = {
      {"empty_file", "", {}},
      {"two_lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last_line_without_end", "ab\r\ncd", {"ab", "cd"}},
      {"line_feeds_after_cr_skipped", "ab\r\n\n\ncd\r", {"ab", "cd"}},
      {"cr_cr_lf_gives_empty_line", "ab\r\r\ncd\r", {"ab", "", "cd"}},
      {"lf_is_not_a_line_end", "a\nb\r", {"a\nb"}},
      {"cr_after_lf_is_collected", std::string("a\n\rb\r"), {"a\n\rb"}},
      {"end_of_file_byte_ends_the_data",
       "ab\r\ncd\x1A"
       "ef\r\n",
       {"ab", "cd"}},
      {"end_of_file_byte_at_the_start",
       "\x1A"
       "ab\r\n",
       {}},
      {"bytes_of_any_value", std::string("\0\xff\t \r", 5), {std::string("\0\xff\t ", 4)}},
      {"300_letters_in_two_pieces", repeat('a', 300) + "\r", {repeat('a', 255), repeat('a', 45)}},
      {"255_letters_then_cr", repeat('a', 255) + "\r\nb\r", {repeat('a', 255), "", "b"}},
      // A blank in the 255th place: blanks after it are consumed, then one comma.
      {"blank_255th_then_blanks", letters255 + "    rest\r", {letters255 + " ", "rest"}},
      {"blank_255th_then_comma", letters255 + " \t,,rest\r", {letters255 + " ", ",rest"}},
      {"blank_255th_then_cr_lf", letters255 + "  \r\n\nrest\r", {letters255 + " ", "rest"}},
      {"quote_255th_keeps_next_quote", letters255 + "\"\"rest\r", {letters255 + "\"", "\"rest"}},
      // A CR in the 255th place (after an LF) takes the LFs that follow.
      {"cr_255th_after_lf",
       repeat('x', 253) + "\n\r\n\nrest\r",
       {repeat('x', 253) + "\n\r", "rest"}},
      // An LF in the 255th place takes a following CR or LF and the LFs after it.
      {"lf_255th_then_cr", letters255 + "\n\r\nrest\r", {letters255 + "\n", "rest"}},
      {"lf_255th_then_other", letters255 + "\nrest\r", {letters255 + "\n", "rest"}},
      {"lf_only_lines_in_pieces",
       repeat('a', 100) + "\n" + repeat('b', 200) + "\n",
       {repeat('a', 100) + "\n" + repeat('b', 154), repeat('b', 46) + "\n"}},
  };
  for (const Case& c : cases) {
    Reading reading = read_all(c.content);
    EXPECT_EQ(reading.error, c.error) << c.name;
    EXPECT_EQ(reading.lines, c.lines) << c.name;
  }
}

TEST(ReadLine, CrossesBlockBoundaries) {
  // Lines that straddle the 128-byte blocks, and a line end split across two blocks.
  std::string content = repeat('a', 126) + "\r" + "\n" + "ab\r\n";  // CR at 126, LF at 127
  content += repeat('c', 130) + "\r\n";
  Reading reading = read_all(content);
  EXPECT_EQ(reading.error, 0);
  EXPECT_EQ(reading.lines, (std::vector<std::string>{repeat('a', 126), "ab", repeat('c', 130)}));
}

TEST(ReadLine, ExactMultipleOfTheBlockEndsAfterItsLastLine) {
  std::string content = repeat('a', 126) + "\r\n";  // exactly 128 bytes
  Reading reading = read_all(content);
  EXPECT_EQ(reading.error, 0);
  EXPECT_EQ(reading.lines, std::vector<std::string>{repeat('a', 126)});
}

TEST(ReadLine, EndOfFileByteAfterAFullBlockRaises62) {
  // A full 255-character piece ends exactly at the end of the second block and the file goes on,
  // so the end test says no without looking; the next byte is the end-of-file byte.
  std::string content = "\r";
  content += repeat('a', 255);
  content += '\x1A';
  Reading reading = read_all(content);
  EXPECT_EQ(reading.lines, (std::vector<std::string>{"", repeat('a', 255)}));
  EXPECT_EQ(reading.error, 62);
}

TEST(ReadLine, EndOfFileByteInTheSecondBlockEndsTheData) {
  std::string content = repeat('a', 200) + "\x1A" + "\r\nlost\r\n";
  Reading reading = read_all(content);
  EXPECT_EQ(reading.error, 0);
  EXPECT_EQ(reading.lines, std::vector<std::string>{repeat('a', 200)});
}

TEST(ReadLine, ReadsEachBlockOnce) {
  std::string content;
  for (int i = 0; i < 100; ++i) content += "ab\r\n";  // 400 bytes: blocks of 128, 128, 128, 16
  Reading reading = read_all(content);
  EXPECT_EQ(reading.lines.size(), 100u);
  FilesOnSim on(disk_with("T", content));
  on.open(1, "T", "I");
  while (!at_end_of_file(on.files(), 1))
    on.strings().release_block(read_line(on.files(), 1).take());
  std::vector<std::string> reads;
  for (const std::string& call : on.file_calls()) {
    if (call.rfind("read", 0) == 0) reads.push_back(call);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"read 128 -> 128", "read 128 -> 128",
                                             "read 128 -> 128", "read 128 -> 16"}));
}

TEST(ReadLine, TheEndOfFileByteIsNeverConsumed) {
  FilesOnSim on(disk_with("T", "ab"));
  on.open(1, "T", "I");
  on.strings().release_block(read_line(on.files(), 1).take());
  EXPECT_EQ(on.table().find_entry(1)->position, 2);
  EXPECT_TRUE(at_end_of_file(on.files(), 1));
  EXPECT_EQ(raised_by([&] { read_line(on.files(), 1); }), 62);
  EXPECT_EQ(on.table().find_entry(1)->position, 2);
}

TEST(ReadLine, RefusesWhatTheEntryDoesNotAllow) {
  sim::Scenario scenario = disk_with("T", "ab\r\n");
  FilesOnSim on(scenario);
  on.open(1, "T", "I");
  on.open(2, "OUT", "O");
  on.open(3, "SCRN:", "I");
  on.open(4, "KYBD:", "I");
  struct Refusal {
    const char* name;
    int16_t number;
    bool end_test;
    int16_t error;
  };
  const Refusal cases[] = {
      {"read_not_open", 9, false, 52},        {"end_test_not_open", 9, true, 52},
      {"read_output_file", 2, false, 54},     {"end_test_output_file", 2, true, 54},
      {"read_from_the_screen", 3, false, 54}, {"end_test_on_the_keyboard", 4, true, 54},
  };
  for (const Refusal& c : cases) {
    int16_t raised = raised_by([&] {
      if (c.end_test) {
        at_end_of_file(on.files(), c.number);
      } else {
        read_line(on.files(), c.number);
      }
    });
    EXPECT_EQ(raised, c.error) << c.name;
  }
}

TEST(ReadLine, AFailedBlockReadRaisesTheMappedNumber) {
  sim::Scenario scenario = disk_with("T", repeat('a', 130) + "\r");
  // The second read: the first one is made while opening.
  scenario.faults.push_back({sim::FileService::kRead, 2, sim::Fault::Kind::kHardware, 11});
  FilesOnSim on(scenario);
  on.open(1, "T", "I");
  EXPECT_EQ(raised_by([&] { read_line(on.files(), 1); }), 72);
}

TEST(ReadLine, ALineThatDoesNotFitRaises14) {
  // Room for the entry (168 bytes) and a line of 9 bytes, but not of 10.
  const int32_t space = StringSpace::kBookkeepingBytes + 168 + 9 + 8;
  FilesOnSim fits(disk_with("T", repeat('a', 9) + "\r"), space);
  fits.open(1, "T", "I");
  EXPECT_EQ(raised_by([&] { read_line(fits.files(), 1); }), 0);
  FilesOnSim too_long(disk_with("T", repeat('a', 10) + "\r"), space);
  too_long.open(1, "T", "I");
  EXPECT_EQ(raised_by([&] { read_line(too_long.files(), 1); }), 14);
}

// An entry of mode "R" reads nothing while opening: the first byte taken must come from the file,
// not from what the room of the block held before. No buffer at all cannot be read through.
TEST(ReadLine, ARandomEntryReadsItsFileFromTheFirstByte) {
  struct RecordCase {
    const char* name;
    int16_t record_length;
    std::vector<std::string> lines;
    int16_t error;
  };
  const RecordCase cases[] = {
      {"a record of four bytes", 4, {"ab", "cdefg"}, 62},
      {"a record of one byte", 1, {"ab", "cdefg"}, 62},
      {"a record longer than the file", 300, {"ab", "cdefg"}, 62},
      {"no record at all", 0, {}, 5},
  };
  for (const RecordCase& c : cases) {
    FilesOnSim on(disk_with("T", "ab\r\ncdefg\r\n"));
    // Leaves bytes that are no part of the file in the room the entry's block will take.
    on.strings().release_block(on.text(repeat('x', 400)).take());
    on.open(1, "T", "R", c.record_length);
    std::vector<std::string> lines;
    const int16_t raised = raised_by([&] {
      for (;;) {
        Temporary line = read_line(on.files(), 1);
        lines.push_back(on.bytes_of(line.value()));
        on.strings().release_block(line.take());
      }
    });
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(raised, c.error) << c.name;
  }
}

// The rules of taking a disk file's bytes one at a time, written out plainly over the file's
// bytes: blocks of 128, the end-of-file byte after a short block, the end test, and the looks
// past a line end. The reader takes its bytes in runs; it must deliver what these rules deliver.
class ByteRules {
 public:
  explicit ByteRules(const std::string& content) : content_(content) { read_block(); }

  Reading read_all() {
    Reading reading;
    while (!at_end()) {
      std::string line;
      if (!read_line(line)) {
        reading.error = 62;
        break;
      }
      reading.lines.push_back(line);
    }
    return reading;
  }

 private:
  static constexpr size_t kBlock = 128;

  void read_block() {
    block_start_ = position_;
    block_length_ = std::min(kBlock, content_.size() - position_);
  }
  char byte_at_position() const {
    return position_ - block_start_ < block_length_ ? content_[position_] : '\x1A';
  }
  std::optional<char> peek() {
    if (position_ - block_start_ >= kBlock) read_block();
    const char byte = byte_at_position();
    return byte == '\x1A' ? std::nullopt : std::optional<char>(byte);
  }
  bool at_end() const {
    if (position_ - block_start_ < kBlock) return byte_at_position() == '\x1A';
    return block_start_ + block_length_ >= content_.size();
  }
  void skip_line_feeds() {
    while (peek() == '\n') ++position_;
  }
  void look_past_end(char last) {
    if (last == '\r') {
      skip_line_feeds();
    } else if (last == '\n') {
      const std::optional<char> next = peek();
      if (next == '\r' || next == '\n') {
        ++position_;
        skip_line_feeds();
      }
    }
  }
  bool read_line(std::string& line) {
    for (;;) {
      const std::optional<char> byte = peek();
      if (!byte) return !line.empty();
      ++position_;
      if (*byte == '\r' && (line.empty() || line.back() != '\n')) {
        skip_line_feeds();
        return true;
      }
      line += *byte;
      if (line.size() == 255) break;
    }
    const char last = line.back();
    if (last == ' ' || last == '\t' || last == '"') {
      for (std::optional<char> next = peek(); next == ' ' || next == '\t'; next = peek()) {
        ++position_;
      }
      const std::optional<char> next = peek();
      if (next == ',') {
        ++position_;
      } else if (next == '\r' || next == '\n') {
        ++position_;
        look_past_end(*next);
      }
    } else {
      look_past_end(last);
    }
    return true;
  }

  const std::string& content_;
  size_t position_ = 0;
  size_t block_start_ = 0;
  size_t block_length_ = 0;
};

// Tables made to put line ends, LF-CR pairs, end-of-file bytes and full lines at every place of a
// block and of the reader's runs of bytes.
TEST(ReadLine, DeliversWhatTheByteByByteRulesDeliver) {
  std::mt19937 random(1986);
  const std::string alphabet = "aaaaaaaaaaaaaaab \t\",\r\r\n\n";
  for (int table = 0; table < 400; ++table) {
    std::string content;
    const size_t size = random() % 1200;
    while (content.size() < size) {
      // Runs of ordinary bytes of every length around the line area's, and a few marks.
      const size_t run = random() % 4 == 0 ? 230 + random() % 40 : random() % 20;
      content.append(run, 'x');
      content += alphabet[random() % alphabet.size()];
    }
    if (random() % 8 == 0) content.insert(random() % (content.size() + 1), 1, '\x1A');
    const Reading expected = ByteRules(content).read_all();
    const Reading got = read_all(content);
    ASSERT_EQ(got.error, expected.error) << "table " << table;
    ASSERT_EQ(got.lines, expected.lines) << "table " << table;
  }
}

sim::KeyPress key_at_wait(int wait, uint8_t scan, uint8_t character, bool ctrl = false) {
  sim::KeyPress key;
  key.at = {sim::EventPoint::Kind::kWait, wait};
  key.scan = scan;
  key.ascii = character;
  key.ctrl = ctrl;
  return key;
}

TEST(ReadLine, TakesKeystrokesFromTheKeyboardWithoutLineFeedRules) {
  sim::Scenario scenario;
  scenario.keys = {key_at_wait(1, 0x1E, 'a'),  key_at_wait(3, 0x3B, 0),  // F1 has no character
                   key_at_wait(4, 0x1C, '\r'), key_at_wait(5, 0x24, '\n'),
                   key_at_wait(6, 0x30, 'b'),  key_at_wait(7, 0x1C, '\r')};
  FilesOnSim on(scenario);
  on.open(1, "KYBD:", "I");
  int checks = 0;
  on.files().check_break = [&] { ++checks; };
  Temporary line = read_line(on.files(), 1);
  EXPECT_EQ(on.bytes_of(line.value()), std::string("a\0", 2));
  EXPECT_GE(checks, 4) << "the break is checked before every test for a key";
  // The LF after the line's CR is not skipped on the keyboard: it begins the next line.
  EXPECT_EQ(on.bytes_of(read_line(on.files(), 1).value()), "\nb");
}

sim::Scenario com1_receiving(const std::string& bytes, std::vector<sim::SerialArrival> later = {}) {
  sim::Scenario scenario;
  scenario.com1->receive = bytes;
  scenario.com1->arrive = std::move(later);
  return scenario;
}

sim::SerialArrival arriving_at_wait(int wait, const std::string& bytes) {
  return {{sim::EventPoint::Kind::kWait, wait}, bytes};
}

struct SerialCase {
  const char* name;
  std::string received;
  std::vector<sim::SerialArrival> later;
  std::vector<std::string> lines;
};

// A port read the way the conversion reads it: the end test before every line, so the run ends
// as soon as the ring is empty between two lines.
void expect_lines_of_port(const SerialCase& c) {
  FilesOnSim on(com1_receiving(c.received, c.later));
  on.open(1, "COM1:", "I");
  std::vector<std::string> lines;
  try {
    const int16_t error = raised_by([&] {
      while (!at_end_of_file(on.files(), 1)) {
        Temporary line = read_line(on.files(), 1);
        lines.push_back(on.bytes_of(line.value()));
        on.strings().release_block(line.take());
      }
    });
    EXPECT_EQ(error, 0) << c.name;
  } catch (const sim::MachineHalted& halted) {
    ADD_FAILURE() << c.name << ": waits for " << halted.waiting();
  }
  EXPECT_EQ(lines, c.lines) << c.name;
}

TEST(ReadLine, SkipsTheLineFeedsAfterACarriageReturnOnASerialPort) {
  const std::string letters254 = repeat('x', 254);
  const std::string letters253 = repeat('x', 253);
  const SerialCase cases[] = {
      // The last LF leaves the ring empty once skipped: an empty line, then the end.
      {"cr_lf_lines", "ab\r\ncd\r\n", {}, {"ab", "cd", ""}},
      {"cr_only_lines", "ab\rcd\r", {}, {"ab", "cd"}},
      {"every_line_feed_after_the_cr", "ab\r\n\n\ncd\r", {}, {"ab", "cd"}},
      {"cr_cr_lf_gives_an_empty_line", "ab\r\r\ncd\r", {}, {"ab", "", "cd"}},
      {"line_feed_inside_a_line_is_kept", "a\nb\r\n", {}, {"a\nb", ""}},
      {"line_feed_before_any_cr_is_kept", "\nab\r", {}, {"\nab"}},
      // A line still being received is waited for; its CR LF arrives during the wait.
      {"line_still_being_received",
       "ab\r\nc",
       {arriving_at_wait(2, "d\r\nef\r")},
       {"ab", "cd", "ef"}},
      // A CR in a full line's look past its end takes its LFs as well. The ring holds 256
      // bytes, so the rest of the table arrives once the line is taken.
      {"blank_255th_then_cr_lf",
       letters254 + " ",
       {arriving_at_wait(1, "\r\nab\r")},
       {letters254 + " ", "ab"}},
      {"cr_255th_after_line_feed",
       letters253 + "\n",
       {arriving_at_wait(1, "\r\nab\r")},
       {letters253 + "\n\r", "ab"}},
  };
  for (const SerialCase& c : cases) expect_lines_of_port(c);
}

// An LF in a full line's 255th place takes a CR or an LF that follows, with the LFs after it, as
// on a disk file; on a port when the next line starts. The 255th character arrives once the
// first 254 are taken, with the rest of the table, so that the ring never holds more than 256.
TEST(ReadLine, TakesTheLineEndAfterAFullLineEndingInALineFeedOnASerialPort) {
  const std::string letters254 = repeat('x', 254);
  const std::string full = letters254 + "\n";
  const SerialCase cases[] = {
      {"line_feeds_then_a_pair", letters254, {arriving_at_wait(1, "\n\n\nab\r")}, {full, "ab"}},
      {"cr_lf_then_a_pair", letters254, {arriving_at_wait(1, "\n\r\nab\r")}, {full, "ab"}},
      // Only one CR is taken: the second ends an empty line.
      {"cr_cr_then_a_pair", letters254, {arriving_at_wait(1, "\n\r\rab\r")}, {full, "", "ab"}},
      {"any_other_byte_stays", letters254, {arriving_at_wait(1, "\nab\r")}, {full, "ab"}},
      // Taking the line end empties the ring: an empty line, then the end.
      {"a_line_feed_last", letters254, {arriving_at_wait(1, "\n\n")}, {full, ""}},
      // An LF after a blank in the 255th place and the blanks after it counts as the 255th.
      {"blank_255th_then_two_line_feeds",
       letters254 + " ",
       {arriving_at_wait(1, "  \n\nab\r")},
       {letters254 + " ", "ab"}},
  };
  for (const SerialCase& c : cases) expect_lines_of_port(c);
}

// Nothing is waited for at the full line's end: an LF that comes only after the line was
// delivered is still taken when the next line starts.
TEST(ReadLine, ALineEndArrivingAfterAFullLineIsTakenByTheNextLine) {
  FilesOnSim on(com1_receiving(repeat('x', 254) + "\n", {arriving_at_wait(3, "\nab\r")}));
  on.open(1, "COM1:", "I");
  EXPECT_EQ(on.bytes_of(read_line(on.files(), 1).value()), repeat('x', 254) + "\n");
  EXPECT_EQ(on.sim().hardware().ticks(), 0u) << "no wait after the full line";
  EXPECT_EQ(on.bytes_of(read_line(on.files(), 1).value()), "ab");
  EXPECT_EQ(on.sim().hardware().ticks(), 3u);
  EXPECT_EQ(at_end_of_file(on.files(), 1), -1);
}

// The LF is never waited for: the line ends at its CR at once, and an LF that comes only after
// the line was delivered is still skipped when the next line starts.
TEST(ReadLine, ALineFeedArrivingAfterTheLineIsSkippedByTheNextLine) {
  FilesOnSim on(com1_receiving("ab\r", {arriving_at_wait(3, "\ncd\r")}));
  on.open(1, "COM1:", "I");
  EXPECT_EQ(on.bytes_of(read_line(on.files(), 1).value()), "ab");
  EXPECT_EQ(on.sim().hardware().ticks(), 0u) << "no wait for a line feed";
  EXPECT_EQ(on.bytes_of(read_line(on.files(), 1).value()), "cd");
  EXPECT_EQ(on.sim().hardware().ticks(), 3u);
  EXPECT_EQ(at_end_of_file(on.files(), 1), -1);
}

}  // namespace
}  // namespace uncool
