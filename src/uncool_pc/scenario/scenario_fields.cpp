// The checks a field's value is read through, shared by every group of fields: the kinds of
// value (object, list, whole number, boolean, string as bytes, event point) and their messages.
#include "uncool_pc/scenario/scenario_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/sim/pc/machine_halt.h"
#include "uncool_pc/scenario/grouped_number.h"
#include "uncool_pc/transcript/byte_string.h"

namespace uncool::sim::scenario_fields {
namespace {

// Held as an int so that event_point can compare it with the count it has parsed.
constexpr int kLatestWait = static_cast<int>(WaitLimit::kPollsBeforeHalt);

}  // namespace

// The name goes into the message and also into the error's field, which parse_scenario_text uses
// to find the place in the text.
void Field::fail(std::string_view what) const { throw ScenarioError(message(what), name_); }

void Field::fail_key(std::string_view what) const {
  throw ScenarioError(message(what), name_, ScenarioError::Part::kKey);
}

void Field::expect_object(std::initializer_list<std::string_view> allowed) const {
  if (!value_.is_object()) fail("expected an object");
  for (const auto& [key, unused] : value_.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      // The error is raised on the unknown member, not on the object, so it names that member and
      // points at its key. The first one in document order is reported.
      Field(unused, name_ + "." + key).fail_key("unknown field");
    }
  }
}

int64_t Field::whole_number(int64_t lowest, int64_t highest) const {
  if (value_.is_number_float()) {
    const double number = value_.get<double>();
    // Wholeness is tested before the range, so 300.5 for a byte is told "expected a whole number"
    // rather than given the limits.
    if (!std::isfinite(number) || std::floor(number) != number) fail("expected a whole number");
    // The range is tested while the number is still a double, because converting one that int64_t
    // cannot hold is undefined. Keep this ahead of the cast.
    if (number < static_cast<double>(lowest) || number > static_cast<double>(highest))
      fail(range(lowest, highest));
    return static_cast<int64_t>(number);
  }
  if (!value_.is_number_integer()) fail("expected a whole number");
  int64_t number = 0;
  if (value_.is_number_unsigned()) {
    const auto u = value_.get<uint64_t>();
    // A larger unsigned number would turn negative in the cast: 18446744073709551615 would become
    // -1 and could pass a range that reaches below zero.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      fail(range(lowest, highest));
    number = static_cast<int64_t>(u);
  } else {
    number = value_.get<int64_t>();
  }
  if (number < lowest || number > highest) fail(range(lowest, highest));
  return number;
}

bool Field::boolean() const {
  if (!value_.is_boolean()) fail("expected true or false");
  return value_.get<bool>();
}

Bytes Field::bytes() const {
  if (!value_.is_string()) fail("expected a string");
  auto converted = bytes_from_text(value_.get_ref<const std::string&>());
  if (!converted) fail("holds a character above U+00FF");
  return *converted;
}

void Field::expect_array() const {
  if (!value_.is_array()) fail("expected a list");
}

EventPoint Field::event_point(std::initializer_list<EventPoint::Kind> allowed) const {
  // The accepted forms are worded from `allowed`, so each caller's message offers only what it
  // takes: startup and read give "startup" or "read:N".
  std::string forms;
  for (size_t i = 0; i < allowed.size(); ++i) {
    const EventPoint::Kind kind = allowed.begin()[i];
    if (i > 0) forms += i + 1 == allowed.size() ? " or " : ", ";
    forms += kind == EventPoint::Kind::kStartup ? "\"startup\""
             : kind == EventPoint::Kind::kPass  ? "\"pass\""
             : kind == EventPoint::Kind::kRead  ? "\"read:N\""
                                                : "\"wait:N\"";
  }
  if (!value_.is_string()) fail("expected " + forms);
  const std::string_view text = value_.get_ref<const std::string&>();
  EventPoint point;
  if (text == "startup") {
    point.kind = EventPoint::Kind::kStartup;
  } else if (text == "pass") {
    point.kind = EventPoint::Kind::kPass;
  } else if (text.starts_with("read:")) {
    point.kind = EventPoint::Kind::kRead;
  } else if (text.starts_with("wait:")) {
    point.kind = EventPoint::Kind::kWait;
  } else {
    fail("expected " + forms);
  }
  // A form that is well written but not allowed by this caller gets the same message as an unknown
  // one.
  if (std::find(allowed.begin(), allowed.end(), point.kind) == allowed.end())
    fail("expected " + forms);
  if (point.kind == EventPoint::Kind::kRead || point.kind == EventPoint::Kind::kWait) {
    // Waiting for an event still to come is no hang, so a later one would keep the machine
    // waiting for as long as it lies ahead; the limit keeps every run short.
    const bool wait = point.kind == EventPoint::Kind::kWait;
    const int latest = wait ? kLatestWait : std::numeric_limits<int>::max();
    // "read:" and "wait:" are both five characters long, so one offset serves for the two.
    const std::string_view digits = text.substr(5);
    const bool only_digits =
        !digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), point.n);
    // "read:3x" stops parsing before the x, "read:" has no digits and "read:0" is below 1; all are
    // refused. A count too large for an int is caught by the error code, since from_chars then
    // leaves point.n unchanged.
    if (!only_digits || error != std::errc() || end != digits.data() + digits.size() ||
        point.n < 1 || point.n > latest) {
      fail(std::string("expected \"") + (wait ? "wait" : "read") +
           ":N\" with N a whole number from 1 to " + grouped_number(latest) +
           (wait ? ", the machine's waits-for-ever limit" : ""));
    }
  }
  return point;
}

std::string Field::range(int64_t lowest, int64_t highest) {
  return joined(
      {"expected a whole number from ", grouped_number(lowest), " to ", grouped_number(highest)});
}

std::string Field::message(std::string_view what) const {
  return joined({"field '", name_, "': ", what});
}

// The parts are views, copied into the text before the call returns, so callers may pass
// temporaries.
std::string Field::joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// Each string is read through element, so a fault names its index, as in "name[2]". An empty list
// gives an empty vector.
std::vector<Bytes> byte_strings(const Field& field) {
  field.expect_array();
  std::vector<Bytes> list;
  for (size_t i = 0; i < field.value().size(); ++i) list.push_back(field.element(i).bytes());
  return list;
}

}  // namespace uncool::sim::scenario_fields
