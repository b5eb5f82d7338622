#pragma once

#include "platform/dos_process.h"

namespace uncool::host::testing {

// A DOS process of which only the terminate address matters: what the host's signal handling
// enters to end the program.
class FakeProcess final : public platform::DosProcess {
 public:
  uint8_t dos_major_version() override { return 3; }
  platform::DosResult<uint16_t> resize_memory_block(uint16_t paragraphs) override {
    return platform::DosResult<uint16_t>::success(paragraphs);
  }
  std::span<const uint8_t> environment_block() override { return {}; }
  std::span<const uint8_t> command_tail() override { return {}; }
  void write_string(std::string_view) override {}
  platform::InterruptHandler* get_interrupt_vector(uint8_t) override { return nullptr; }
  void set_interrupt_vector(uint8_t, platform::InterruptHandler*) override {}
  void terminate_with_return_code(uint8_t) override {}
  void terminate() override {}
  platform::InterruptHandler* terminate_address() override { return terminate_address_; }
  void set_terminate_address(platform::InterruptHandler* handler) override {
    terminate_address_ = handler;
  }

 private:
  platform::InterruptHandler* terminate_address_ = nullptr;
};

}  // namespace uncool::host::testing
