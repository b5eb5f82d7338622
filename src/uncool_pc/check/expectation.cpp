/*
 * Tells how a run differs from an expectation, as lines of text. expectation_differences compares
 * the status and standard error first, then looks up each other expected field with
 * transcript_field and passes both values to differences, which goes down into objects and lists
 * and adds to one shared vector. Transcript fields that the expectation does not name at its top
 * level are ignored, but within a named object an unexpected member is a difference.
 */
#include "uncool_pc/check/expectation.h"

#include <charconv>

#include "uncool_pc/transcript/printable_text.h"

namespace uncool::sim {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A value as JSON writes it, in plain ASCII, cut short when long: a line is for reading.
template <typename Json>
std::string shown(const Json& value) {
  constexpr size_t kLongest = 160;
  // Escaping to ASCII means the cut below cannot split a multi-byte character, and bytes that are
  // not valid UTF-8 are replaced instead of throwing.
  std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// The expected value keeps the order its fields were written in, so that its differences come
// in that order; the transcript's are compared by value.
void differences(const std::string& path, const ordered_json& expected, const json* actual,
                 std::vector<std::string>& lines) {
  // Converting to plain json drops the order of the keys from the comparison. A null pointer means
  // the field is missing, which differs even from an expected null.
  if (actual && *actual == json(expected)) return;
  if (actual && expected.is_object() && actual->is_object()) {
    for (const auto& [key, value] : expected.items()) {
      differences(path + "." + key, value, actual->contains(key) ? &(*actual)[key] : nullptr,
                  lines);
    }
    // With {"a":1} expected at "files" and {"a":1,"b":2} come, this tells "files.b: expected
    // nothing, came 2".
    for (const auto& [key, value] : actual->items()) {
      if (!expected.contains(key)) {
        lines.push_back(path + "." + key + ": expected nothing, came " + shown(value));
      }
    }
    return;
  }
  // Lists of different lengths are not matched up by element; they fall through to one line
  // showing both.
  if (actual && expected.is_array() && actual->is_array() && expected.size() == actual->size()) {
    for (size_t i = 0; i < expected.size(); ++i) {
      differences(path + "[" + std::to_string(i) + "]", expected[i], &(*actual)[i], lines);
    }
    return;
  }
  lines.push_back(path + ": expected " + shown(expected) + ", came " +
                  (actual ? shown(*actual) : std::string("nothing")));
}

}  // namespace

// Takes one key or index off the front of the path and calls itself for the rest. The pointer
// given points into `transcript` and is good only as long as that value is.
const json* transcript_field(const json& transcript, const std::string& path) {
  if (path.empty()) return &transcript;
  if (transcript.is_object()) {
    if (const auto whole = transcript.find(path); whole != transcript.end()) return &*whole;
    // The longest key that begins the path and is followed by a "." or a "[": a key may hold
    // either itself ("files.T.LTR").
    for (size_t cut = path.size(); cut-- > 0;) {
      if (path[cut] != '.' && path[cut] != '[') continue;
      const auto part = transcript.find(path.substr(0, cut));
      if (part == transcript.end()) continue;
      // The "." is dropped but the "[" is kept for the list branch: "screen[1]" splits into
      // "screen" and "[1]".
      const std::string rest = path.substr(path[cut] == '.' ? cut + 1 : cut);
      // When the rest leads nowhere under this key, a shorter key is tried.
      if (const json* found = transcript_field(*part, rest)) return found;
    }
    return nullptr;
  }
  if (transcript.is_array() && path.starts_with("[")) {
    const size_t close = path.find(']');
    if (close == std::string::npos) return nullptr;
    size_t index = 0;
    const char* first = path.data() + 1;
    const char* last = path.data() + close;
    const auto [end, error] = std::from_chars(first, last, index);
    // The digits must fill the brackets and name an existing element: "[]", "[1x]" and "[2]" of a
    // list of two all give null.
    if (error != std::errc() || end != last || first == last || index >= transcript.size())
      return nullptr;
    std::string rest = path.substr(close + 1);
    if (rest.starts_with(".")) {
      rest.erase(0, 1);
    } else if (!rest.empty() && !rest.starts_with("[")) {
      return nullptr;
    }
    return transcript_field(transcript[index], rest);
  }
  return nullptr;
}

std::vector<std::string> expectation_differences(const ordered_json& expect, const RunResult& run) {
  std::vector<std::string> lines;
  // A status that is not 0 is thus a difference even when the expectation does not mention the
  // status.
  const ordered_json status =
      expect.contains(kStatusField) ? expect[kStatusField] : ordered_json(0);
  const json came_status = run.status;
  differences(kStatusField, status, &came_status, lines);
  if (expect.contains(kStandardErrorField)) {
    // Compared as it stands, final line feed included.
    const json came_error = run.standard_error;
    differences(kStandardErrorField, expect[kStandardErrorField], &came_error, lines);
  } else if (!lines.empty() && !run.standard_error.empty()) {
    // Why the status is not the one expected.
    std::string said = run.standard_error;
    if (said.ends_with('\n')) said.pop_back();
    lines.push_back("uncool-pc said: " + said);
  }
  for (const auto& [path, value] : expect.items()) {
    if (path == kStatusField || path == kStandardErrorField) continue;
    // Without a transcript each of these fields is told as "came nothing".
    differences(path, value, run.transcript ? transcript_field(*run.transcript, path) : nullptr,
                lines);
  }
  for (std::string& line : lines) line = printable_text(line);
  return lines;
}

}  // namespace uncool::sim
