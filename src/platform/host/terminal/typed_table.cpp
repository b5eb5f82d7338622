/*
 * Recognises reads from one particular terminal by its device number and turns the line feed that
 * ends them into a carriage return.
 */
#include "platform/host/terminal/typed_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/host/descriptors/standard_input_name.h"

namespace uncool::host {

bool TypedTable::is_typed_at(int fd) const {
  // `device_` is tested first because the last comparison dereferences it.
  struct stat info;
  return device_ && ::isatty(fd) && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
         info.st_rdev == *device_;
}

void TypedTable::after_read(int fd, std::span<uint8_t> bytes) {
  if (!device_ || bytes.empty() || !is_typed_at(fd)) return;
  // The watcher must see the bytes before the last one is changed, while they still end in LF as
  // the terminal delivered them.
  if (echoed_on_ != nullptr) echoed_on_->after_read(fd, bytes);
  if (bytes.back() == '\n') bytes.back() = '\r';
}

std::optional<dev_t> table_typed_at(int argument_count, const char* const* arguments) {
  if (!names_standard_input(argument_count, arguments) &&
      !(argument_count == 2 && std::string_view(arguments[1]) == "/dev/stdin")) {
    return std::nullopt;
  }
  struct stat input;
  if (!::isatty(STDIN_FILENO) || ::fstat(STDIN_FILENO, &input) != 0) return std::nullopt;
  return input.st_rdev;
}

}  // namespace uncool::host
