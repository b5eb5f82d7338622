#pragma once

#include <string_view>

namespace uncool::sim {

// The program waits for something the scenario never brings (a key, a byte): on a real PC it
// would hang. The simulated PC says so on standard error and ends the process with status 3.
[[noreturn]] void halt_waiting_machine(std::string_view what);

inline constexpr int kHaltedStatus = 3;
// Waits with nothing left to deliver before the machine counts as hung.
inline constexpr int kWaitsBeforeHalt = 100000;

}  // namespace uncool::sim
