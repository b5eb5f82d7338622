#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos_process.h"
#include "platform/host/terminal/bios_video.h"
#include "platform/interrupt_vectors.h"

namespace uncool::host {

// How the program ended through DOS.
struct DosTermination {
  enum class Kind : uint8_t { kWithReturnCode, kWithoutReturnCode };
  Kind kind = Kind::kWithReturnCode;
  uint8_t return_code = 0;  // 0 for kWithoutReturnCode, as DOS reports it
};

// The DOS services of the program on the host: DOS 3, memory enough for the full string space,
// the process environment and arguments, and standard output. Ending only records how the
// program ended and flushes the screen: the entry point gives the exit status itself.
class HostDosProcess final : public platform::DosProcess {
 public:
  static constexpr uint8_t kMajorVersion = 3;
  // 640 KiB, the conventional memory of a PC: room for the program and its whole string space.
  static constexpr uint16_t kLargestBlockParagraphs = 40960;

  // `arguments` and `environment` as main receives them: argv[0] is the program; `environment`
  // ends with a null entry (it may be null itself).
  HostDosProcess(int argument_count, const char* const* arguments, const char* const* environment,
                 platform::InterruptVectors& vectors, HostBiosVideo& video);

  uint8_t dos_major_version() override;
  platform::DosResult<uint16_t> resize_memory_block(uint16_t paragraphs) override;
  std::span<const uint8_t> environment_block() override;
  // The arguments joined by single blanks, as long as they are.
  std::span<const uint8_t> command_tail() override;
  // Written unbuffered to standard output. A line left open is ended with a line feed when the
  // program ends, so that the shell's prompt starts on a line of its own.
  void write_string(std::string_view dollar_terminated) override;
  platform::InterruptHandler* get_interrupt_vector(uint8_t number) override;
  void set_interrupt_vector(uint8_t number, platform::InterruptHandler* handler) override;
  void terminate_with_return_code(uint8_t return_code) override;
  void terminate() override;
  // Where the host ends the program on a signal; null until the program sets it.
  platform::InterruptHandler* terminate_address() override { return terminate_address_; }
  void set_terminate_address(platform::InterruptHandler* handler) override {
    terminate_address_ = handler;
  }

  // How the program ended, once it has.
  std::optional<DosTermination> termination() const { return termination_; }

 private:
  void end_open_line();

  platform::InterruptVectors& vectors_;
  HostBiosVideo& video_;
  std::vector<uint8_t> environment_;
  std::vector<uint8_t> command_tail_;
  std::optional<DosTermination> termination_;
  platform::InterruptHandler* terminate_address_ = nullptr;
  bool line_open_ = false;  // the last string output did not end with a line feed
};

}  // namespace uncool::host
