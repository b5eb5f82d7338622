#include "platform/host/process/dos_process.h"

#include <unistd.h>

#include <cstring>

#include "platform/host/descriptors/fd_transfer.h"

namespace uncool::host {

namespace {

void append(std::vector<uint8_t>& bytes, const char* text) {
  bytes.insert(bytes.end(), text, text + std::strlen(text));
}

}  // namespace

HostDosProcess::HostDosProcess(int argument_count, const char* const* arguments,
                               const char* const* environment, platform::InterruptVectors& vectors,
                               HostBiosVideo& video)
    : vectors_(vectors), video_(video) {
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    append(environment_, *entry);
    environment_.push_back(0);
  }
  environment_.push_back(0);  // the empty entry that ends the list

  for (int i = 1; i < argument_count; ++i) {
    if (i > 1) command_tail_.push_back(' ');
    append(command_tail_, arguments[i]);
  }
}

uint8_t HostDosProcess::dos_major_version() { return kMajorVersion; }

platform::DosResult<uint16_t> HostDosProcess::resize_memory_block(uint16_t paragraphs) {
  if (paragraphs > kLargestBlockParagraphs) {
    return {kLargestBlockParagraphs, platform::dos_error::kNotEnoughMemory, true};
  }
  return platform::DosResult<uint16_t>::success(paragraphs);
}

std::span<const uint8_t> HostDosProcess::environment_block() { return environment_; }

std::span<const uint8_t> HostDosProcess::command_tail() { return command_tail_; }

void HostDosProcess::write_string(std::string_view dollar_terminated) {
  const std::string_view text = dollar_terminated.substr(0, dollar_terminated.find('$'));
  if (text.empty()) return;
  write_fully(STDOUT_FILENO, text);
  line_open_ = text.back() != '\n';
}

void HostDosProcess::end_open_line() {
  if (line_open_) write_fully(STDOUT_FILENO, "\n");
  line_open_ = false;
}

platform::InterruptHandler* HostDosProcess::get_interrupt_vector(uint8_t number) {
  return vectors_.get(number);
}

void HostDosProcess::set_interrupt_vector(uint8_t number, platform::InterruptHandler* handler) {
  vectors_.set(number, handler);
}

void HostDosProcess::terminate_with_return_code(uint8_t return_code) {
  termination_ = DosTermination{DosTermination::Kind::kWithReturnCode, return_code};
  end_open_line();
  video_.end_output();
}

void HostDosProcess::terminate() {
  termination_ = DosTermination{DosTermination::Kind::kWithoutReturnCode, 0};
  end_open_line();
  video_.end_output();
}

}  // namespace uncool::host
