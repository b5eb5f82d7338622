#include "platform/sim/dos/process.h"

#include <algorithm>
#include <cstdio>

#include "platform/sim/dos_vectors.h"

namespace uncool::sim {
namespace {

constexpr size_t kTailCountOffset = 0x80;
constexpr size_t kTailTextOffset = 0x81;
constexpr uint8_t kCarriageReturn = 0x0D;

std::string vector_text(uint8_t number) {
  char text[4];
  std::snprintf(text, sizeof text, "%02Xh", number);
  return text;
}

}  // namespace

std::vector<uint8_t> build_environment_block(const std::vector<Bytes>& entries) {
  std::vector<uint8_t> block;
  for (const auto& entry : entries) {
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

SimDosProcess::SimDosProcess(const Scenario& scenario, platform::InterruptVectors& vectors,
                             DosCallLog& log)
    : vectors_(vectors),
      log_(log),
      version_(scenario.dos_version),
      largest_paragraphs_(
          static_cast<uint16_t>(std::min<uint32_t>(scenario.memory / 16, kMaxScenarioMemory / 16))),
      // DOS gives a program all the memory there is; the program shrinks it or keeps it.
      block_paragraphs_(largest_paragraphs_),
      environment_(build_environment_block(scenario.environment)),
      parent_return_(vectors.get(dos_vector::kTerminate)),
      terminate_address_(parent_return_) {
  tail_length_ = static_cast<uint8_t>(std::min(scenario.tail.size(), kMaxTailBytes));
  psp_[0] = 0xCD;  // INT 20h, the old way back to DOS
  psp_[1] = 0x20;
  psp_[kTailCountOffset] = tail_length_;
  std::copy_n(scenario.tail.begin(), tail_length_, psp_.begin() + kTailTextOffset);
  psp_[kTailTextOffset + tail_length_] = kCarriageReturn;
}

uint8_t SimDosProcess::dos_major_version() {
  check_break(DosServiceKind::kOther);
  log_.add(DosCallLog::Kind::kProcess, "version -> " + std::to_string(version_));
  return version_;
}

platform::DosResult<uint16_t> SimDosProcess::resize_memory_block(uint16_t paragraphs) {
  check_break(DosServiceKind::kOther);
  const std::string text = "resize " + std::to_string(paragraphs);
  if (paragraphs > largest_paragraphs_) {
    log_.add(DosCallLog::Kind::kProcess,
             text + " -> error 8, largest " + std::to_string(largest_paragraphs_));
    return {largest_paragraphs_, platform::dos_error::kNotEnoughMemory, true};
  }
  block_paragraphs_ = paragraphs;
  log_.add(DosCallLog::Kind::kProcess, text + " -> " + std::to_string(paragraphs));
  return platform::DosResult<uint16_t>::success(paragraphs);
}

std::span<const uint8_t> SimDosProcess::environment_block() { return environment_; }

std::span<const uint8_t> SimDosProcess::command_tail() {
  return std::span<const uint8_t>(psp_).subspan(kTailTextOffset, psp_[kTailCountOffset]);
}

void SimDosProcess::write_string(std::string_view dollar_terminated) {
  check_break(DosServiceKind::kConsole);
  // DOS writes up to the "$"; a text without one would run on through memory, which the model
  // does not follow: it writes the whole text.
  const size_t end = dollar_terminated.find('$');
  stdout_.append(dollar_terminated.substr(0, end));
  log_.add(DosCallLog::Kind::kProcess, "string output");
}

platform::InterruptHandler* SimDosProcess::get_interrupt_vector(uint8_t number) {
  check_break(DosServiceKind::kOther);
  log_.add(DosCallLog::Kind::kProcess, "get vector " + vector_text(number));
  return vectors_.get(number);
}

void SimDosProcess::set_interrupt_vector(uint8_t number, platform::InterruptHandler* handler) {
  check_break(DosServiceKind::kOther);
  log_.add(DosCallLog::Kind::kProcess, "set vector " + vector_text(number));
  vectors_.set(number, handler);
  if (notify_vector_set_) notify_vector_set_(number);
}

void SimDosProcess::terminate_with_return_code(uint8_t return_code) {
  log_.add(DosCallLog::Kind::kProcess, "terminate 4Ch " + std::to_string(return_code));
  if (++terminate_calls_ == 1) {
    termination_ = Termination::kWithReturnCode;
    return_code_ = return_code;
  }
}

void SimDosProcess::terminate() {
  log_.add(DosCallLog::Kind::kProcess, "terminate 00h");
  if (++terminate_calls_ == 1) {
    termination_ = Termination::kOldTerminate;
    return_code_ = 0;
  }
}

void SimDosProcess::check_break(DosServiceKind kind) {
  if (break_check_) break_check_->at_service_call(kind);
}

void SimDosProcess::end_on_break() {
  if (termination_ == Termination::kNone) {
    termination_ = Termination::kOnBreak;
    return_code_ = 0;
  }
  platform::InterruptRegisters registers;  // AL 0: the return code DOS reports for it
  if (terminate_address_) terminate_address_->on_interrupt(registers);
}

}  // namespace uncool::sim
