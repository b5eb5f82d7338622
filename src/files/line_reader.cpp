#include "files/line_reader.h"

#include <array>
#include <optional>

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

 private:
  std::optional<uint8_t> peek_disk() {
    // A record length of 0 leaves no buffer to take a byte through.
    if (entry_.buffer_size == 0) raise_run_time_error(error::kArgumentOutOfRange);
    if (entry_.position >= static_cast<int16_t>(entry_.buffer_size)) refill();
    uint8_t byte = buffer_[static_cast<size_t>(entry_.position)];
    // The end-of-file byte is never consumed: the position stays on it.
    if (byte == kEndOfFileByte) return std::nullopt;
    return byte;
  }

  void refill() {
    auto read = call_system_service(files_.hardware_errors,
                                    [&] { return files_.dos.read_file(entry_.handle, buffer_); });
    if (read.failed()) raise_run_time_error(read.error_number);
    entry_.bytes_transferred += read.value;
    if (read.value < entry_.buffer_size) buffer_[read.value] = kEndOfFileByte;
    entry_.position = 0;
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

bool is_blank_or_tab(uint8_t byte) { return byte == kBlank || byte == kTab; }

// Every LF that follows is consumed.
void skip_line_feeds(ByteReader& reader) {
  while (reader.peek() == kLineFeed) reader.take();
}

// After a CR or an LF that stands in the 255th place of a full line.
void look_past_full_line_end(ByteReader& reader, uint8_t last) {
  if (!reader.is_disk_file()) return;
  if (last == kCarriageReturn) {
    skip_line_feeds(reader);
  } else if (last == kLineFeed) {
    auto next = reader.peek();
    if (next == kCarriageReturn || next == kLineFeed) {
      reader.take();
      skip_line_feeds(reader);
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
    at_end = entry_buffer(files.strings, entry)[static_cast<size_t>(entry.position)] ==
             kEndOfFileByte;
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

  ByteReader reader(files, entry);
  std::array<uint8_t, kLineAreaBytes> line;
  size_t collected = 0;
  enum class Ended { kAtData, kAtCarriageReturn, kFull } ended;
  while (true) {
    auto next = reader.peek();
    if (!next) {
      if (collected == 0) raise_run_time_error(error::kEndOfData);
      ended = Ended::kAtData;
      break;
    }
    reader.take();
    // A CR right after a collected LF is part of the line.
    if (*next == kCarriageReturn && (collected == 0 || line[collected - 1] != kLineFeed)) {
      ended = Ended::kAtCarriageReturn;
      break;
    }
    line[collected++] = *next;
    if (collected == kLineAreaBytes) {
      ended = Ended::kFull;
      break;
    }
  }

  if (ended == Ended::kAtCarriageReturn && reader.is_disk_file()) skip_line_feeds(reader);
  if (ended == Ended::kFull) look_past_full_line(reader, line[kLineAreaBytes - 1]);
  Temporary result = make_string(files.strings, std::span<const uint8_t>(line.data(), collected));
  files.hardware.reached(platform::ProgramPoint::kReadLineEnded);
  return result;
}

}  // namespace uncool
