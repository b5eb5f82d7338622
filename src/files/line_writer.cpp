#include "files/line_writer.h"

#include <array>

#include "errors/run_time_error.h"
#include "files/device_table.h"
#include "files/serial_port.h"
#include "files/system_service.h"
#include "strings/string_operations.h"

namespace uncool {

namespace {

constexpr std::array<uint8_t, 2> kLineEnd = {0x0D, 0x0A};

FileEntry& find_output_entry(FileContext& files, int16_t file_number) {
  FileEntry* entry = files.table.find_entry(file_number);
  if (!entry) raise_run_time_error(error::kFileNotOpen);
  if (entry->mode & (file_mode::kInput | file_mode::kBinary)) {
    raise_run_time_error(error::kModeNotAllowed);
  }
  if (entry->device == Device::kKeyboard) raise_run_time_error(error::kModeNotAllowed);
  return *entry;
}

// One system write of the bytes as they stand; every byte value goes out untranslated. A serial
// port sends them itself.
void write_bytes(FileContext& files, FileEntry& entry, std::span<const uint8_t> bytes) {
  if (is_serial_port(entry.device)) {
    serial_port_of(files, entry).transmit(bytes);
    entry.bytes_transferred += static_cast<uint32_t>(bytes.size());
    entry.file_size += static_cast<uint32_t>(bytes.size());
    return;
  }
  // Output to the other devices is not something this program does; it goes nowhere.
  if (entry.device != Device::kDiskFile) return;
  auto written = call_system_service(files.hardware_errors,
                                     [&] { return files.dos.write_file(entry.handle, bytes); });
  if (written.failed()) raise_run_time_error(written.error_number);
  if (static_cast<size_t>(written.value) < bytes.size()) raise_run_time_error(error::kDiskFull);
  entry.bytes_transferred += written.value;
  entry.file_size += written.value;
}

}  // namespace

void write_text(FileContext& files, int16_t file_number, const StringOperand& text) {
  FileEntry& entry = find_output_entry(files, file_number);
  std::span<const uint8_t> bytes = files.strings.bytes(text.value());
  write_bytes(files, entry, bytes);
  entry.position = static_cast<int16_t>(entry.position + text.value().length);
  release_operand(files.strings, text);
}

void write_line_end(FileContext& files, int16_t file_number) {
  FileEntry& entry = find_output_entry(files, file_number);
  // Only a serial port opened without "LF" ends its lines with the carriage return alone.
  const bool carriage_return_only = is_serial_port(entry.device) && !entry.lf_after_cr;
  write_bytes(files, entry, std::span(kLineEnd).first(carriage_return_only ? 1 : 2));
  entry.position = 0;
}

void write_line(FileContext& files, int16_t file_number, StringOperand text) {
  write_text(files, file_number, std::move(text));
  write_line_end(files, file_number);
}

}  // namespace uncool
