#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "errors/run_time_error.h"

namespace uncool::testing {

// The run-time error number that a call raises, or 0 when it raises none.
template <class Call>
int16_t raised_by(Call&& call) {
  try {
    call();
  } catch (const RunTimeError& raised) {
    return raised.number();
  }
  return 0;
}

inline std::span<const uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace uncool::testing
