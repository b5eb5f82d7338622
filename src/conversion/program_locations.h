#pragma once

#include <cstdint>

namespace uncool::location {

// The fixed number of each call of the conversion pass, printed in a run-time error report. They
// rise in the order of the pass's steps.
inline constexpr int16_t kStartProgram = 2;
inline constexpr int16_t kSetTextScreen = 12;
inline constexpr int16_t kClearScreen = 15;
inline constexpr int16_t kCommandTail = 18;
inline constexpr int16_t kInputModeText = 26;
inline constexpr int16_t kOpenInput = 38;
inline constexpr int16_t kOutputModeText = 51;
inline constexpr int16_t kOpenOutput = 63;
inline constexpr int16_t kAtEndOfFile = 69;
inline constexpr int16_t kReadLine = 85;
inline constexpr int16_t kAssignInputLine = 90;
inline constexpr int16_t kLeftPart = 100;
inline constexpr int16_t kCommentTest = 107;
inline constexpr int16_t kLengthTest = 125;
inline constexpr int16_t kSecondCharacter = 147;
inline constexpr int16_t kFirstCharacter = 162;
inline constexpr int16_t kConcatenate = 164;
inline constexpr int16_t kAssignSwappedPair = 169;
inline constexpr int16_t kWriteText = 182;
inline constexpr int16_t kWriteLineEnd = 184;
inline constexpr int16_t kCloseAll = 189;
inline constexpr int16_t kCloseAllAgain = 192;
inline constexpr int16_t kEndProgram = 198;

}  // namespace uncool::location
