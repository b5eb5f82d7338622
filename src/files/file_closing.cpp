#include "files/file_closing.h"

#include "errors/run_time_error.h"
#include "files/device_table.h"
#include "files/serial_port.h"
#include "files/system_service.h"

namespace uncool {

namespace {

// Gives the first failure's number, or 0.
int16_t close_disk_file(FileContext& files, const FileEntry& entry) {
  int16_t failure = 0;
  if (entry.mode & file_mode::kOutput) {
    // A write of no bytes cuts the file at the current position, which for a file written
    // line by line is its end.
    auto cut = call_system_service(files.hardware_errors, [&] {
      return files.dos.write_file(entry.handle, std::span<const uint8_t>());
    });
    if (cut.failed()) failure = cut.error_number;
  }
  auto closed = call_system_service(files.hardware_errors,
                                    [&] { return files.dos.close_file(entry.handle); });
  if (closed.failed() && failure == 0) failure = closed.error_number;
  return failure;
}

}  // namespace

void close_all_files(FileContext& files, CloseFailures failures) {
  int16_t first_failure = 0;
  while (!files.table.empty()) {
    FileEntry entry = files.table.first();
    if (entry.device == Device::kDiskFile) {
      int16_t failure = close_disk_file(files, entry);
      if (first_failure == 0) first_failure = failure;
    } else if (is_serial_port(entry.device)) {
      serial_port_of(files, entry).close();
    }
    files.table.remove(entry.file_number);
    files.strings.release_block(entry.block);
  }
  if (first_failure != 0 && failures == CloseFailures::kRaise) {
    raise_run_time_error(first_failure);
  }
}

}  // namespace uncool
