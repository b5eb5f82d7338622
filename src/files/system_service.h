#pragma once

#include <cstdint>
#include <utility>

#include "files/hardware_error_hook.h"
#include "platform/dos_result.h"

namespace uncool {

// The run-time error numbers of a DOS failure code and of a hardware error code (only its low
// four bits count).
int16_t system_error_number(uint16_t dos_code);
int16_t hardware_error_number(uint8_t hardware_code);

// What a file service came back with: its value, or the run-time error number its failure maps to.
template <class T>
struct ServiceOutcome {
  T value{};
  int16_t error_number = 0;  // 0: succeeded
  bool failed() const { return error_number != 0; }
};

// The single way a DOS file service is called. A hardware error recorded during the call fails
// it with the hardware table's number, even when the service reported success; otherwise a
// reported failure maps through the system table. The caller raises the number or acts on it.
template <class Call>
auto call_system_service(HardwareErrorHook& hook, Call&& call)
    -> ServiceOutcome<decltype(call().value)> {
  hook.clear();
  auto result = std::forward<Call>(call)();
  if (auto code = hook.recorded()) return {result.value, hardware_error_number(*code)};
  if (result.failed) return {result.value, system_error_number(result.error_code)};
  return {result.value, 0};
}

}  // namespace uncool
