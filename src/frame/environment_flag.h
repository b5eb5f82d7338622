#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/machine_profile.h"

namespace uncool {

// What the DOS environment block says of a name: the first entry that begins with the name
// (case-sensitive) followed by NUL, "=" or a blank; its value's first byte, in either case, "Y"
// or "T" for yes, "N" or "F" for no; anything else, or no value, is not given.
Flag read_environment_flag(std::span<const uint8_t> environment_block, std::string_view name);

}  // namespace uncool
