#pragma once

#include <cstdint>
#include <string>

namespace uncool::sim {

// A number as the guide writes it, its thousands set apart: "1,048,544".
std::string grouped_number(int64_t number);

}  // namespace uncool::sim
