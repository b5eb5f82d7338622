#include "files/file_opening.h"

#include <algorithm>
#include <optional>
#include <string>

#include "errors/run_time_error.h"
#include "files/device_table.h"
#include "files/line_reader.h"
#include "files/serial_opening.h"
#include "files/system_service.h"
#include "files/upper_case.h"
#include "strings/string_operations.h"

namespace uncool {

namespace {

using platform::DosAccess;
using platform::SeekMethod;

constexpr size_t kMaxNameLength = 255;
constexpr uint16_t kInputBufferBytes = 128;

struct ModeInfo {
  uint8_t code;
  uint8_t access;
};

std::optional<ModeInfo> mode_for_letter(uint8_t letter) {
  switch (letter) {
    case 'I':
      return ModeInfo{file_mode::kInput, 0};
    case 'O':
      return ModeInfo{file_mode::kOutput, 1};
    case 'A':
      return ModeInfo{file_mode::kAppend, 2};
    case 'R':
      return ModeInfo{file_mode::kRandom, 2};
    case 'B':
      return ModeInfo{file_mode::kBinary, 2};
    default:
      return std::nullopt;
  }
}

uint16_t buffer_size_for(uint8_t mode, int16_t record_length) {
  if (mode == file_mode::kInput) return kInputBufferBytes;
  if (mode == file_mode::kRandom) return static_cast<uint16_t>(record_length);
  return 1;
}

// Takes the mode letter and releases the mode text, then the name copied upper-cased: the order
// in which the operands are consumed.
struct OpenRequest {
  std::optional<ModeInfo> mode;
  std::string name;
};

OpenRequest take_operands(StringSpace& space, const StringOperand& name, const StringOperand& mode) {
  OpenRequest request;
  auto mode_bytes = space.bytes(mode.value());
  bool has_letter = !mode_bytes.empty();
  uint8_t letter = has_letter ? upper_case(mode_bytes[0]) : 0;
  release_operand(space, mode);
  if (has_letter) request.mode = mode_for_letter(letter);

  auto name_bytes = space.bytes(name.value());
  size_t kept = std::min(name_bytes.size(), kMaxNameLength);
  request.name.reserve(kept);
  for (size_t i = 0; i < kept; ++i) request.name.push_back(static_cast<char>(upper_case(name_bytes[i])));
  release_operand(space, name);
  return request;
}

// Takes the entry out of the table again and raises: a failure after the entry was added. The
// block is taken from the entry the removal hands back, never through a reference into the table.
[[noreturn]] void undo_and_raise(FileContext& files, int16_t file_number, int16_t number) {
  if (std::optional<FileEntry> removed = files.table.remove(file_number)) {
    files.strings.release_block(removed->block);
  }
  raise_run_time_error(number);
}

void open_disk_file(FileContext& files, FileEntry entry, const std::string& name) {
  const bool input = entry.mode == file_mode::kInput;
  // Mode "R" reads lines without reading ahead: its block starts used up, so that the first byte
  // taken fills it from the file instead of serving whatever the room held before.
  if (entry.mode == file_mode::kRandom) entry.position = static_cast<int16_t>(entry.buffer_size);
  auto opened = call_system_service(files.hardware_errors, [&] {
    if (entry.mode == file_mode::kOutput) return files.dos.create_file(name);
    if (input) return files.dos.open_file(name, DosAccess::kRead);
    // Modes "A", "R" and "B" read and write, creating a missing file.
    auto existing = files.dos.open_file(name, DosAccess::kReadWrite);
    return existing.failed && existing.error_code == platform::dos_error::kFileNotFound
               ? files.dos.create_file(name)
               : existing;
  });
  if (opened.failed()) {
    files.strings.release_block(entry.block);
    raise_run_time_error(opened.error_number);
  }
  entry.handle = opened.value;
  files.table.append(entry);
  FileEntry& added = *files.table.find_entry(entry.file_number);

  auto end = call_system_service(files.hardware_errors, [&] {
    return files.dos.move_file_pointer(added.handle, 0, SeekMethod::kFromEnd);
  });
  if (end.failed()) undo_and_raise(files, added.file_number, end.error_number);
  if (input) added.file_size = end.value;

  auto start = call_system_service(files.hardware_errors, [&] {
    return files.dos.move_file_pointer(added.handle, 0, SeekMethod::kFromStart);
  });
  if (start.failed()) undo_and_raise(files, added.file_number, start.error_number);
  if (!input) return;

  // The first block is read ahead while opening.
  std::span<uint8_t> buffer = entry_buffer(files.strings, added);
  auto read = call_system_service(files.hardware_errors,
                                  [&] { return files.dos.read_file(added.handle, buffer); });
  if (read.failed()) undo_and_raise(files, added.file_number, read.error_number);
  added.bytes_transferred = read.value;
  if (read.value < added.buffer_size) buffer[read.value] = kEndOfFileByte;
}

}  // namespace

void open_file(FileContext& files, int16_t file_number, StringOperand name, StringOperand mode,
               int16_t record_length) {
  OpenRequest request = take_operands(files.strings, name, mode);
  if (!request.mode) raise_run_time_error(error::kModeNotAllowed);
  if (request.name.empty()) raise_run_time_error(error::kBadFileName);

  std::optional<Device> device = device_for_name(request.name);
  if (device && is_serial_port(*device)) {
    // Whatever follows the colon is the port's option list.
    open_serial_port(files, *device, std::string_view(request.name).substr(kDeviceNameLength),
                     file_number, record_length);
    return;
  }

  uint8_t mode_code = request.mode->code;
  if (!device && mode_code == file_mode::kRandom && !is_record_length_allowed(record_length)) {
    raise_run_time_error(error::kArgumentOutOfRange);
  }
  uint16_t buffer_size = device ? 1 : buffer_size_for(mode_code, record_length);

  if (files.table.find_entry(file_number)) raise_run_time_error(error::kFileAlreadyOpen);

  FileEntry entry;
  entry.file_number = file_number;
  entry.device = device.value_or(Device::kDiskFile);
  entry.lf_after_cr = 1;
  entry.mode = mode_code;
  entry.access = request.mode->access;
  entry.buffer_size = buffer_size;
  entry.width = device_width(entry.device, files.screen_columns);
  entry.block = files.strings.reserve_block(static_cast<int16_t>(kFileEntryBytes + buffer_size));

  if (device) {
    // Nothing is asked of the system, and the mode is not compared with the device.
    files.table.append(entry);
    return;
  }
  open_disk_file(files, entry, request.name);
}

}  // namespace uncool
