#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_process.h"
#include "platform/interrupt_vectors.h"
#include "platform/sim/dos/break_check.h"
#include "platform/sim/dos/call_log.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

// The DOS of the simulated PC as the program itself sees it: the version, its memory block, the
// environment block and program segment prefix built from the scenario, string output captured
// as standard output, vectors through DOS, and how the program ended.
class SimDosProcess final : public platform::DosProcess {
 public:
  // kOnBreak: DOS ended the program itself, its 23h default acting on a Ctrl-C.
  enum class Termination { kNone, kWithReturnCode, kOldTerminate, kOnBreak };

  SimDosProcess(const Scenario& scenario, platform::InterruptVectors& vectors, DosCallLog& log);

  uint8_t dos_major_version() override;
  platform::DosResult<uint16_t> resize_memory_block(uint16_t paragraphs) override;
  std::span<const uint8_t> environment_block() override;
  std::span<const uint8_t> command_tail() override;
  void write_string(std::string_view dollar_terminated) override;
  platform::InterruptHandler* get_interrupt_vector(uint8_t number) override;
  void set_interrupt_vector(uint8_t number, platform::InterruptHandler* handler) override;
  void terminate_with_return_code(uint8_t return_code) override;
  void terminate() override;
  platform::InterruptHandler* terminate_address() override { return terminate_address_; }
  void set_terminate_address(platform::InterruptHandler* handler) override {
    terminate_address_ = handler;
  }

  // The default of interrupt 23h: DOS ends the program as on a Ctrl-C. Control goes to the
  // terminate address with AL 0 (the program's handles are left as they are: the model's DOS
  // closes none at any end).
  void end_on_break();
  // DOS's Ctrl-C check, made as each call but the terminations begins; none when unset.
  void set_break_check(DosBreakCheck* check) { break_check_ = check; }
  // PSP:0Ah holds what it held when the program was loaded.
  bool terminate_address_restored() const { return terminate_address_ == parent_return_; }

  const Bytes& standard_output() const { return stdout_; }
  // How the program ended first: 4Ch with its code or 00h; kNone while it has not.
  Termination termination() const { return termination_; }
  uint8_t return_code() const { return return_code_; }
  int terminate_calls() const { return terminate_calls_; }
  uint16_t block_paragraphs() const { return block_paragraphs_; }
  // The program segment prefix: the command tail's count byte at 80h, its text from 81h, CR.
  const std::array<uint8_t, 256>& program_segment_prefix() const { return psp_; }

  // Called by the DOS vector service so that the machine knows the change was made with
  // interrupts held off, as DOS itself does.
  void on_vector_set(std::function<void(uint8_t)> notify) {
    notify_vector_set_ = std::move(notify);
  }

 private:
  platform::InterruptVectors& vectors_;
  DosCallLog& log_;
  uint8_t version_;
  uint16_t largest_paragraphs_;
  uint16_t block_paragraphs_;
  std::vector<uint8_t> environment_;
  std::array<uint8_t, 256> psp_{};
  uint8_t tail_length_ = 0;
  Bytes stdout_;
  Termination termination_ = Termination::kNone;
  uint8_t return_code_ = 0;
  int terminate_calls_ = 0;
  std::function<void(uint8_t)> notify_vector_set_;
  // Where DOS returns to the parent, from vector 22h when the program was loaded.
  platform::InterruptHandler* parent_return_;
  platform::InterruptHandler* terminate_address_;
  DosBreakCheck* break_check_ = nullptr;

  void check_break(DosServiceKind kind);
};

// The environment block of the entries: each ended by a NUL, the list by an empty entry.
std::vector<uint8_t> build_environment_block(const std::vector<Bytes>& entries);

}  // namespace uncool::sim
