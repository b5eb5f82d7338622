#pragma once

#include <cstdint>
#include <span>

#include "strings/string_space.h"
#include "strings/string_value.h"

namespace uncool {

// The string operations. Each releases the operands that are temporaries once it has made its
// result; a failing operation raises its run-time error and has changed no variable.

// The first min(count, length) bytes. 5 when count < 0; 14.
Temporary left_part(StringSpace& space, StringOperand s, int16_t count);
// Up to count bytes from position start (1 = first byte). 5 when count < 0 or start < 1; 14.
Temporary middle_part(StringSpace& space, StringOperand s, int16_t start, int16_t count);
int16_t string_length(StringSpace& space, StringOperand s);
// The bytes of a followed by those of b. 15 when the lengths add up to more than 32,767; 14.
Temporary concatenate(StringSpace& space, StringOperand a, StringOperand b);
// Same length and same bytes.
bool strings_equal(StringSpace& space, StringOperand a, StringOperand b);
// v holds s: a temporary's room is taken over, anything else copied (14) before the old value
// goes.
void assign_string(StringSpace& space, StringVariable& v, StringOperand s);
// A temporary holding a copy of bytes held elsewhere (0 to 32,767 of them). 14.
Temporary make_string(StringSpace& space, std::span<const uint8_t> bytes);
// Gives back an operand's room if it is a temporary: how the consumers of a temporary end it.
void release_operand(StringSpace& space, const StringOperand& s);

}  // namespace uncool
