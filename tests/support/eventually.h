#pragma once

#include <chrono>
#include <thread>

namespace uncool::testing {

// Looks at the condition every millisecond until it holds or the patience runs out; whether it
// held. What a test waits for in another process comes when it comes.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace uncool::testing
