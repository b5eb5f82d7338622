#include "files/line_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "errors/run_time_error.h"
#include "files/device_table.h"
#include "files/serial_port.h"
#include "files/system_service.h"
#include "strings/string_operations.h"

namespace uncool {

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kDoubleQuote = 0x22;
constexpr uint8_t kComma = 0x2C;

// Reads the next block of a disk file into its buffer: bytes_transferred grows by the count
// read, an end-of-file byte follows a short block, and the position goes back to its start.
void refill_block(FileContext& files, FileEntry& entry, std::span<uint8_t> buffer) {
  auto read = call_system_service(files.hardware_errors,
                                  [&] { return files.dos.read_file(entry.handle, buffer); });
  if (read.failed()) raise_run_time_error(read.error_number);
  entry.bytes_transferred += read.value;
  if (read.value < entry.buffer_size) buffer[read.value] = kEndOfFileByte;
  entry.position = 0;
}

// Every LF that follows is consumed, straight from the block; the first other byte, the
// end-of-file byte included, stays.
void skip_line_feeds_on_disk(FileContext& files, FileEntry& entry, std::span<uint8_t> buffer) {
  const size_t size = entry.buffer_size;
  for (;;) {
    if (static_cast<size_t>(entry.position) >= size) refill_block(files, entry, buffer);
    size_t position = static_cast<size_t>(entry.position);
    while (position < size && buffer[position] == kLineFeed) ++position;
    entry.position = static_cast<int16_t>(position);
    if (position < size) return;
  }
}

FileEntry& find_open_entry(FileContext& files, int16_t file_number) {
  FileEntry* entry = files.table.find_entry(file_number);
  if (!entry) raise_run_time_error(error::kFileNotOpen);
  return *entry;
}

// Gives the bytes of one entry one at a time. `peek` shows the next byte without taking it;
// nullopt is the end of the data. On a disk file a byte that is looked at and not taken stays
// for the next read; a device has already given it up, so it is lost when not taken.
class ByteReader {
 public:
  ByteReader(FileContext& files, FileEntry& entry)
      : files_(files), entry_(entry), buffer_(entry_buffer(files.strings, entry)) {}

  std::optional<uint8_t> peek() {
    if (!held_) held_ = entry_.device == Device::kDiskFile ? peek_disk() : take_from_device();
    return *held_;
  }

  void take() {
    if (entry_.device == Device::kDiskFile && *held_) ++entry_.position;
    held_.reset();
  }

  bool is_disk_file() const { return entry_.device == Device::kDiskFile; }
  // On a serial port, the next line begins by skipping the line feeds that have come by then.
  void skip_line_feeds_at_next_line() {
    if (is_serial_port(entry_.device)) entry_.left_at_line_end = LeftAtLineEnd::kLineFeeds;
  }
  // On a serial port, the next line begins by skipping a CR or an LF, with the line feeds after
  // it, that have come by then.
  void skip_line_end_at_next_line() {
    if (is_serial_port(entry_.device)) {
      entry_.left_at_line_end = LeftAtLineEnd::kLineEndAndLineFeeds;
    }
  }
  // On a disk file, with no byte looked at and not taken.
  void skip_line_feeds() {
    assert(is_disk_file() && !held_ && "a disk file's next byte is still in its block");
    skip_line_feeds_on_disk(files_, entry_, buffer_);
  }

 private:
  // The entry has a buffer: read_line refuses one without before any byte is taken.
  std::optional<uint8_t> peek_disk() {
    if (entry_.position >= static_cast<int16_t>(entry_.buffer_size)) {
      refill_block(files_, entry_, buffer_);
    }
    uint8_t byte = buffer_[static_cast<size_t>(entry_.position)];
    // The end-of-file byte is never consumed: the position stays on it.
    if (byte == kEndOfFileByte) return std::nullopt;
    return byte;
  }

  std::optional<uint8_t> take_from_device() {
    switch (entry_.device) {
      case Device::kKeyboard:
        for (;;) {
          files_.check_break();
          if (files_.keyboard.key_waiting()) return files_.keyboard.read_key().character;
        }
      case Device::kSerial1:
      case Device::kSerial2:
        // The byte 0x1A has no meaning here: a serial port never reaches an end of data.
        return serial_port_of(files_, entry_).take_byte();
      default:
        // The screen, the null device and the printers give no bytes.
        raise_run_time_error(error::kModeNotAllowed);
    }
  }

  FileContext& files_;
  FileEntry& entry_;
  std::span<uint8_t> buffer_;  // the entry's block never moves
  std::optional<std::optional<uint8_t>> held_;
};

enum class LineEnd { kAtData, kAtCarriageReturn, kFull };

// The bytes of a disk file are looked at, and moved into the line area, a step of 32 at a time.
constexpr size_t kStepBytes = 32;
// The line area holds a whole step past its last place, so a step never needs to be cut short.
using LineArea = std::array<uint8_t, kLineAreaBytes + kStepBytes>;
static_assert(StringSpace::kReadableSlackBytes >= kStepBytes,
              "a step that begins inside the space stays inside the readable bytes");

// One bit for each of the 32 bytes, the first byte's the lowest: set where a CR or the
// end-of-file byte stands.
uint32_t marks_of_step(const uint8_t* bytes) {
#if defined(__SSE2__)
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileByte));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
  const auto marks = [&](__m128i chunk) {
    return static_cast<uint32_t>(static_cast<uint16_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, carriage_return), _mm_cmpeq_epi8(chunk, end_mark)))));
  };
  return marks(low) | marks(high) << 16;
#else
  uint32_t marks = 0;
  for (size_t i = 0; i < kStepBytes; ++i) {
    if (bytes[i] == kCarriageReturn || bytes[i] == kEndOfFileByte) marks |= uint32_t{1} << i;
  }
  return marks;
#endif
}

// Collects a line of a disk file straight from its buffer, by the rules of taking bytes one by
// one: the end-of-file byte ends the data and stays; a CR ends the line unless it follows a
// collected LF; 255 characters end it. The run of bytes up to the next CR or end mark is moved
// and searched in the same steps, so a long line costs little more than one move of its bytes.
LineEnd collect_from_disk(FileContext& files, FileEntry& entry, std::span<uint8_t> buffer,
                          LineArea& line, size_t& collected) {
  const size_t size = entry.buffer_size;
  constexpr size_t kFull = kLineAreaBytes;
  for (;;) {
    if (static_cast<size_t>(entry.position) >= size) refill_block(files, entry, buffer);
    size_t position = static_cast<size_t>(entry.position);
    for (;;) {
      // Only bytes inside the block and inside the line area's room can be taken; a step may
      // look past both, into the string space's readable slack and the line area's spare room.
      const size_t limit = std::min(size - position, kFull - collected);
      size_t run = 0;
      for (;;) {
        const uint8_t* const from = buffer.data() + position + run;
        std::memcpy(line.data() + collected + run, from, kStepBytes);
        if (const uint32_t marks = marks_of_step(from); marks != 0) {
          run += static_cast<size_t>(std::countr_zero(marks));
          break;
        }
        run += kStepBytes;
        if (run >= limit) break;
      }
      run = std::min(run, limit);
      collected += run;
      position += run;
      if (collected == kFull) {
        entry.position = static_cast<int16_t>(position);
        return LineEnd::kFull;
      }
      if (position == size) break;
      // A CR or the end mark stands at the position.
      if (buffer[position] == kEndOfFileByte) {
        entry.position = static_cast<int16_t>(position);
        return LineEnd::kAtData;
      }
      ++position;
      // A CR right after a collected LF is part of the line.
      if (collected == 0 || line[collected - 1] != kLineFeed) {
        entry.position = static_cast<int16_t>(position);
        return LineEnd::kAtCarriageReturn;
      }
      line[collected++] = kCarriageReturn;
      if (collected == kFull) {
        entry.position = static_cast<int16_t>(position);
        return LineEnd::kFull;
      }
      if (position == size) break;
    }
    entry.position = static_cast<int16_t>(position);
  }
}

bool is_blank_or_tab(uint8_t byte) { return byte == kBlank || byte == kTab; }

// After a CR or an LF that stands in the 255th place of a full line.
void look_past_full_line_end(ByteReader& reader, uint8_t last) {
  if (!reader.is_disk_file()) {
    // What follows on a serial port is not waited for here: the next line skips it.
    if (last == kCarriageReturn) {
      reader.skip_line_feeds_at_next_line();
    } else if (last == kLineFeed) {
      reader.skip_line_end_at_next_line();
    }
    return;
  }
  if (last == kCarriageReturn) {
    reader.skip_line_feeds();
  } else if (last == kLineFeed) {
    auto next = reader.peek();
    if (next == kCarriageReturn || next == kLineFeed) {
      reader.take();
      reader.skip_line_feeds();
    }
  }
}

void look_past_full_line(ByteReader& reader, uint8_t last) {
  if (is_blank_or_tab(last) || last == kDoubleQuote) {
    while (true) {
      auto next = reader.peek();
      if (!next || !is_blank_or_tab(*next)) break;
      reader.take();
    }
    auto next = reader.peek();
    if (next == kComma) {
      reader.take();
    } else if (next == kCarriageReturn || next == kLineFeed) {
      reader.take();
      look_past_full_line_end(reader, *next);
    }
    return;
  }
  look_past_full_line_end(reader, last);
}

// Collects a line of a device, byte by byte as the device gives them. A device's data never ends.
// On a serial port what the line before left of its end (the line feeds after its CR; after a
// full line whose 255th character was an LF, a CR or an LF and the line feeds after it) is
// skipped first, never waited for: when skipping it empties the ring, the line is empty, and the
// end test that comes next finds no data, as after a table whose lines end in CR alone.
LineEnd collect_from_device(FileContext& files, FileEntry& entry, LineArea& line,
                            size_t& collected) {
  ByteReader reader(files, entry);
  for (;;) {
    const uint8_t byte = *reader.peek();
    reader.take();
    const bool belongs_to_line_end =
        (entry.left_at_line_end == LeftAtLineEnd::kLineFeeds && byte == kLineFeed) ||
        (entry.left_at_line_end == LeftAtLineEnd::kLineEndAndLineFeeds &&
         (byte == kCarriageReturn || byte == kLineFeed));
    if (belongs_to_line_end) {
      // Still at the line end before: the next line feed belongs to it as well.
      entry.left_at_line_end = LeftAtLineEnd::kLineFeeds;
      if (serial_port_of(files, entry).ring_empty()) return LineEnd::kAtCarriageReturn;
      continue;
    }
    entry.left_at_line_end = LeftAtLineEnd::kNothing;
    if (byte == kCarriageReturn && (collected == 0 || line[collected - 1] != kLineFeed)) {
      reader.skip_line_feeds_at_next_line();
      return LineEnd::kAtCarriageReturn;
    }
    line[collected++] = byte;
    if (collected == kLineAreaBytes) return LineEnd::kFull;
  }
}

}  // namespace

int16_t at_end_of_file(FileContext& files, int16_t file_number) {
  FileEntry& entry = find_open_entry(files, file_number);
  if (is_serial_port(entry.device)) {
    // A pending receive error is not reported here; only taking a byte reports it.
    return serial_port_of(files, entry).ring_empty() ? -1 : 0;
  }
  if (entry.device != Device::kDiskFile) {
    // The keyboard never ends, and the output devices cannot be asked.
    raise_run_time_error(error::kModeNotAllowed);
  }
  if (!(entry.mode & file_mode::kInput)) raise_run_time_error(error::kModeNotAllowed);

  bool at_end;
  if (entry.position < static_cast<int16_t>(entry.buffer_size)) {
    at_end =
        entry_buffer(files.strings, entry)[static_cast<size_t>(entry.position)] == kEndOfFileByte;
  } else {
    at_end = entry.bytes_transferred >= entry.file_size;
  }
  return at_end ? -1 : 0;
}

Temporary read_line(FileContext& files, int16_t file_number) {
  files.hardware.reached(platform::ProgramPoint::kReadLineStarted);
  FileEntry& entry = find_open_entry(files, file_number);
  if (!(entry.mode & (file_mode::kInput | file_mode::kRandom))) {
    raise_run_time_error(error::kModeNotAllowed);
  }

  LineArea line;
  size_t collected = 0;
  LineEnd ended;
  if (entry.device == Device::kDiskFile) {
    // A record length of 0 leaves no buffer to take a byte through.
    if (entry.buffer_size == 0) raise_run_time_error(error::kArgumentOutOfRange);
    const std::span<uint8_t> buffer = entry_buffer(files.strings, entry);
    ended = collect_from_disk(files, entry, buffer, line, collected);
    if (ended == LineEnd::kAtData && collected == 0) raise_run_time_error(error::kEndOfData);
    if (ended == LineEnd::kAtCarriageReturn) skip_line_feeds_on_disk(files, entry, buffer);
  } else {
    ended = collect_from_device(files, entry, line, collected);
  }
  if (ended == LineEnd::kFull) {
    ByteReader reader(files, entry);
    look_past_full_line(reader, line[kLineAreaBytes - 1]);
  }
  Temporary result = make_string(files.strings, std::span<const uint8_t>(line.data(), collected));
  files.hardware.reached(platform::ProgramPoint::kReadLineEnded);
  return result;
}

}  // namespace uncool
