#pragma once

#include <cstdint>

#include "strings/string_value.h"

namespace uncool {

// Where an entry's bytes go to and come from.
enum class Device : uint16_t {
  kDiskFile = 0,
  kKeyboard,
  kScreen,
  kNull,
  kPrinter1,
  kPrinter2,
  kPrinter3,
  kSerial1,
  kSerial2,
};

// Mode codes: bit sets, tested as such.
namespace file_mode {
inline constexpr uint8_t kInput = 0x01;   // "I"
inline constexpr uint8_t kOutput = 0x02;  // "O"
inline constexpr uint8_t kAppend = 0x06;  // "A"
inline constexpr uint8_t kRandom = 0x08;  // "R"; also every serial-port entry
inline constexpr uint8_t kBinary = 0x10;  // "B"
}  // namespace file_mode

// Bookkeeping bytes of an entry in front of its buffer.
inline constexpr int16_t kFileEntryBytes = 32;
// The longest record of mode "R" and of a serial port: 32 + the record fits in a block.
inline constexpr int16_t kMaxRecordLength = 32735;

inline bool is_record_length_allowed(int16_t record_length) {
  return record_length >= 0 && record_length <= kMaxRecordLength;
}

// What a serial entry's last line left for the start of the next one: bytes there that belong
// to that line's end are skipped then, as a disk file skips them right after the line.
enum class LeftAtLineEnd : uint8_t {
  kNothing,
  kLineFeeds,            // the line ended at a CR: the line feeds that follow
  kLineEndAndLineFeeds,  // a full line's 255th character was an LF: a CR or an LF, and the line
                         // feeds after it
};

// One open file or device. The entry with its buffer is one block of 32 + buffer_size bytes in
// the string space: `block` is that room, the buffer its bytes from 32 on.
struct FileEntry {
  int16_t file_number = 0;
  uint16_t handle = 0;
  Device device = Device::kDiskFile;
  uint16_t lf_after_cr = 0;
  uint8_t mode = 0;
  uint8_t access = 0;
  uint32_t bytes_transferred = 0;
  uint32_t file_size = 0;
  uint16_t buffer_size = 0;
  uint8_t width = 0;
  int16_t position = 0;
  StringValue block;
  LeftAtLineEnd left_at_line_end = LeftAtLineEnd::kNothing;  // serial entries only
};

}  // namespace uncool
