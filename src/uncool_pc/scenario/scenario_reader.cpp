#include "uncool_pc/scenario/scenario_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <utility>

#include "platform/sim/dos/device.h"
#include "platform/sim/dos/path.h"
#include "platform/sim/pc/machine_halt.h"
#include "uncool_pc/scenario/dos_name_fault.h"
#include "uncool_pc/scenario/grouped_number.h"
#include "uncool_pc/scenario/json_positions.h"
#include "uncool_pc/scenario/json_schema_check.h"
#include "uncool_pc/transcript/byte_string.h"
#include "uncool_pc/transcript/transcript_schema.h"

namespace uncool::sim {
namespace {

// Objects keep the order of their members: the files' order is the order of their directories.
using json = nlohmann::ordered_json;

constexpr int kLatestWait = static_cast<int>(WaitLimit::kPollsBeforeHalt);

constexpr std::array<std::pair<std::string_view, DisplayAdapter>, 8> kAdapters{{
    {"mda", DisplayAdapter::kMda},
    {"cga", DisplayAdapter::kCga},
    {"ega-mono", DisplayAdapter::kEgaMono},
    {"ega-colour", DisplayAdapter::kEgaColour},
    {"mcga", DisplayAdapter::kMcga},
    {"vga", DisplayAdapter::kVga},
    {"hercules", DisplayAdapter::kHercules},
    {"incolor", DisplayAdapter::kInColor},
}};

constexpr std::array<std::pair<std::string_view, FileService>, 6> kServices{{
    {"open", FileService::kOpen},
    {"create", FileService::kCreate},
    {"seek", FileService::kSeek},
    {"read", FileService::kRead},
    {"write", FileService::kWrite},
    {"close", FileService::kClose},
}};

constexpr std::array<std::pair<std::string_view, NmiKind>, 6> kNmiKinds{{
    {"zero-divide", NmiKind::kZeroDivide},
    {"overflow", NmiKind::kOverflow},
    {"invalid-store", NmiKind::kInvalidStore},
    {"invalid-divide", NmiKind::kInvalidDivide},
    {"other-fpu", NmiKind::kOtherFpu},
    {"not-fpu", NmiKind::kNotFpu},
}};

template <class T, size_t N>
std::string names_of(const std::array<std::pair<std::string_view, T>, N>& table) {
  std::string names;
  for (const auto& [name, value] : table) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// One value of the scenario with the name of the field it stands in, for the message.
class Field {
 public:
  Field(const json& value, std::string name) : value_(value), name_(std::move(name)) {}

  // The words reach the message whole, from where the program keeps its text: copied in at each
  // call, a compiler may keep them as pieces of 16 bytes, side by side, that a tool reading the
  // program's text runs together into words that are none ("characte" "ter above").
  [[noreturn, gnu::noinline]] void fail(std::string_view what) const {
    throw ScenarioError(message(what), name_);
  }
  // A fault of the member's key rather than of its value.
  [[noreturn, gnu::noinline]] void fail_key(std::string_view what) const {
    throw ScenarioError(message(what), name_, ScenarioError::Part::kKey);
  }

  const json& value() const { return value_; }
  const std::string& name() const { return name_; }
  bool is_null() const { return value_.is_null(); }

  Field member(std::string_view key) const {
    return Field(value_.at(std::string(key)), name_ + "." + std::string(key));
  }
  Field element(size_t index) const {
    return Field(value_.at(index), name_ + "[" + std::to_string(index) + "]");
  }

  // An object whose keys are all among the allowed ones.
  void expect_object(std::initializer_list<std::string_view> allowed) const {
    if (!value_.is_object()) fail("expected an object");
    for (const auto& [key, unused] : value_.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        Field(unused, name_ + "." + key).fail_key("unknown field");
      }
    }
  }
  bool has(std::string_view key) const { return value_.contains(std::string(key)); }

  // A number written with a fraction or an exponent that is whole (3.0, 1e5) is the whole number
  // it equals, as for JSON Schema's "integer".
  int64_t whole_number(int64_t lowest, int64_t highest) const {
    if (value_.is_number_float()) {
      const double number = value_.get<double>();
      if (!std::isfinite(number) || std::floor(number) != number) fail("expected a whole number");
      if (number < static_cast<double>(lowest) || number > static_cast<double>(highest))
        fail(range(lowest, highest));
      return static_cast<int64_t>(number);
    }
    if (!value_.is_number_integer()) fail("expected a whole number");
    int64_t number = 0;
    if (value_.is_number_unsigned()) {
      const auto u = value_.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        fail(range(lowest, highest));
      number = static_cast<int64_t>(u);
    } else {
      number = value_.get<int64_t>();
    }
    if (number < lowest || number > highest) fail(range(lowest, highest));
    return number;
  }
  uint8_t byte_value() const { return static_cast<uint8_t>(whole_number(0, 255)); }

  bool boolean() const {
    if (!value_.is_boolean()) fail("expected true or false");
    return value_.get<bool>();
  }

  Bytes bytes() const {
    if (!value_.is_string()) fail("expected a string");
    auto converted = bytes_from_text(value_.get_ref<const std::string&>());
    if (!converted) fail("holds a character above U+00FF");
    return *converted;
  }

  void expect_array() const {
    if (!value_.is_array()) fail("expected a list");
  }

  template <class T, size_t N>
  T one_of(const std::array<std::pair<std::string_view, T>, N>& table) const {
    if (value_.is_string()) {
      const auto& text = value_.get_ref<const std::string&>();
      for (const auto& [name, value] : table) {
        if (name == text) return value;
      }
    }
    fail("expected one of " + names_of(table));
  }

  // "startup", "pass", "read:N" or "wait:N", each only where allowed; N from 1 to the largest
  // count the machine keeps, for "wait:N" to its waits-for-ever limit.
  EventPoint event_point(std::initializer_list<EventPoint::Kind> allowed) const {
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
    if (std::find(allowed.begin(), allowed.end(), point.kind) == allowed.end())
      fail("expected " + forms);
    if (point.kind == EventPoint::Kind::kRead || point.kind == EventPoint::Kind::kWait) {
      // Waiting for an event still to come is no hang, so a later one would keep the machine
      // waiting for as long as it lies ahead; the limit keeps every run short.
      const bool wait = point.kind == EventPoint::Kind::kWait;
      const int latest = wait ? kLatestWait : std::numeric_limits<int>::max();
      const std::string_view digits = text.substr(5);
      const bool only_digits =
          !digits.empty() &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), point.n);
      if (!only_digits || error != std::errc() || end != digits.data() + digits.size() ||
          point.n < 1 || point.n > latest) {
        fail(std::string("expected \"") + (wait ? "wait" : "read") +
             ":N\" with N a whole number from 1 to " + grouped_number(latest) +
             (wait ? ", the machine's waits-for-ever limit" : ""));
      }
    }
    return point;
  }

 private:
  static std::string range(int64_t lowest, int64_t highest) {
    return joined({"expected a whole number from ", grouped_number(lowest), " to ",
                   grouped_number(highest)});
  }
  std::string message(std::string_view what) const {
    return joined({"field '", name_, "': ", what});
  }
  [[gnu::noinline]] static std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
  }

  const json& value_;
  std::string name_;
};

std::vector<Bytes> byte_strings(const Field& field) {
  field.expect_array();
  std::vector<Bytes> list;
  for (size_t i = 0; i < field.value().size(); ++i) list.push_back(field.element(i).bytes());
  return list;
}

DisplaySetup parse_display(const Field& field) {
  field.expect_object({"adapter", "mode", "page", "cursor", "shape", "compaq"});
  DisplaySetup display;
  if (field.has("adapter")) display.adapter = field.member("adapter").one_of(kAdapters);
  display.mode =
      field.has("mode") ? field.member("mode").byte_value() : default_video_mode(display.adapter);
  if (field.has("page"))
    display.page = static_cast<uint8_t>(field.member("page").whole_number(0, 7));
  auto pair = [](const Field& f, int64_t first_max, int64_t second_max) {
    f.expect_array();
    if (f.value().size() != 2) f.fail("expected a list of two whole numbers");
    return std::pair{static_cast<uint8_t>(f.element(0).whole_number(0, first_max)),
                     static_cast<uint8_t>(f.element(1).whole_number(0, second_max))};
  };
  if (field.has("cursor")) {
    std::tie(display.cursor_row, display.cursor_column) = pair(field.member("cursor"), 24, 79);
  }
  if (field.has("shape")) {
    std::tie(display.shape_start, display.shape_end) = pair(field.member("shape"), 255, 255);
  }
  if (field.has("compaq")) display.compaq = field.member("compaq").boolean();
  return display;
}

// What keeps a name from being one the scenario gives a file or directory: a name as DOS keeps
// it and no device's; empty when there is nothing. The disk reads such a name as it is.
std::string file_name_fault(const Bytes& name, const DosPath& path) {
  if (name.find('\0') != Bytes::npos) {
    return "the name holds the byte \\u0000, at which DOS ends a name";
  }
  if (!path.valid() || path.components.empty()) {
    const std::string fault = dos_name_fault(name);
    return fault.empty() ? "expected a name on drive A, B or C, such as \"SUB\\\\NAME\""
                         : "the name " + fault;
  }
  if (path.altered || path.wildcards) {
    return "expected a DOS name of parts of at most 8 characters, a dot and 3, without "
           "wildcards or blanks at their end";
  }
  // The parts as DOS keeps them: "." and ".." are ways to one, not names.
  Bytes part;
  for (const char c : name + '\\') {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (part == "." || part == "..") {
      return "the name holds the part \"" + part + "\", which DOS keeps in no name";
    }
    part.clear();
  }
  if (!path.directory && dos_device_named(path.components.back())) {
    return "names one of DOS's devices, which no file can be";
  }
  if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    return "expected a DOS name in upper case";
  }
  return {};
}

std::vector<std::pair<Bytes, Bytes>> parse_files(const Field& field) {
  if (!field.value().is_object()) field.fail("expected an object of names and contents");
  std::vector<std::pair<Bytes, Bytes>> files;
  std::set<Bytes> names;
  for (const auto& [key, content] : field.value().items()) {
    const Field entry(content, field.name() + "." + key);
    auto name = bytes_from_text(key);
    if (!name) entry.fail_key("the name holds a character above U+00FF");
    const auto path = parse_dos_path(*name);
    if (const std::string fault = file_name_fault(*name, path); !fault.empty()) {
      entry.fail_key(fault);
    }
    Bytes canonical = path.joined();
    Bytes data = entry.bytes();
    if (path.directory) {
      if (!data.empty()) entry.fail("a directory (a name ending in \"\\\") has no content");
      canonical += '\\';
    }
    if (!names.insert(canonical).second) entry.fail_key("names a file given twice");
    // Kept as spelled, for the transcript; the disk reads the name as DOS does.
    files.emplace_back(std::move(*name), std::move(data));
  }
  return files;
}

Fault parse_fault(const Field& field) {
  field.expect_object({"service", "nth", "system", "hardware", "accept"});
  if (!field.has("service")) field.fail("needs 'service'");
  if (!field.has("nth")) field.fail("needs 'nth'");
  Fault fault;
  fault.service = field.member("service").one_of(kServices);
  fault.nth = static_cast<int>(field.member("nth").whole_number(1, 1000000000));
  // A second kind is told at its key, naming the other, as an editor marks it.
  const char* given = nullptr;
  for (const char* kind : {"system", "hardware", "accept"}) {
    if (!field.has(kind)) continue;
    if (given) {
      field.member(kind).fail_key(std::string("not with '") + given +
                                  "': a fault is of one kind, 'system', 'hardware' or 'accept'");
    }
    given = kind;
  }
  if (!given) field.fail("needs one of 'system', 'hardware', 'accept'");
  if (field.has("system")) {
    fault.kind = Fault::Kind::kSystem;
    fault.value = static_cast<uint32_t>(field.member("system").whole_number(0, 65535));
  } else if (field.has("hardware")) {
    fault.kind = Fault::Kind::kHardware;
    fault.value = field.member("hardware").byte_value();
  } else {
    if (fault.service != FileService::kWrite)
      field.member("accept").fail("only a write can accept fewer bytes");
    fault.kind = Fault::Kind::kAccept;
    fault.value = static_cast<uint32_t>(field.member("accept").whole_number(0, 65535));
  }
  return fault;
}

KeyPress parse_key(const Field& field) {
  field.expect_object({"at", "scan", "ctrl", "shift", "alt", "ascii", "caps_lock", "num_lock"});
  if (!field.has("at")) field.fail("needs 'at'");
  if (!field.has("scan")) field.fail("needs 'scan'");
  KeyPress key;
  key.at = field.member("at").event_point({EventPoint::Kind::kStartup, EventPoint::Kind::kPass,
                                           EventPoint::Kind::kRead, EventPoint::Kind::kWait});
  key.scan = field.member("scan").byte_value();
  if (field.has("ctrl")) key.ctrl = field.member("ctrl").boolean();
  if (field.has("shift")) key.shift = field.member("shift").boolean();
  if (field.has("alt")) key.alt = field.member("alt").boolean();
  if (field.has("ascii")) key.ascii = field.member("ascii").byte_value();
  if (field.has("caps_lock")) key.caps_lock = field.member("caps_lock").boolean();
  if (field.has("num_lock")) key.num_lock = field.member("num_lock").boolean();
  return key;
}

std::optional<SerialSetup> parse_serial(const Field& field) {
  if (field.is_null()) return std::nullopt;
  field.expect_object(
      {"cts", "dsr", "dcd", "receive", "arrive", "line_error_at", "overrun_at", "parity_error_at"});
  SerialSetup port;
  if (field.has("cts")) port.cts = field.member("cts").boolean();
  if (field.has("dsr")) port.dsr = field.member("dsr").boolean();
  if (field.has("dcd")) port.dcd = field.member("dcd").boolean();
  if (field.has("receive")) port.receive = field.member("receive").bytes();
  if (field.has("arrive")) {
    const Field list = field.member("arrive");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i) {
      const Field item = list.element(i);
      item.expect_object({"at", "bytes"});
      if (!item.has("at")) item.fail("needs 'at'");
      if (!item.has("bytes")) item.fail("needs 'bytes'");
      port.arrive.push_back(
          {item.member("at").event_point({EventPoint::Kind::kWait}), item.member("bytes").bytes()});
    }
  }
  constexpr int64_t kMaxIndex = std::numeric_limits<int32_t>::max();
  if (field.has("line_error_at")) {
    port.line_error_at =
        static_cast<uint32_t>(field.member("line_error_at").whole_number(0, kMaxIndex));
  }
  if (field.has("overrun_at")) {
    port.overrun_at = static_cast<uint32_t>(field.member("overrun_at").whole_number(0, kMaxIndex));
  }
  if (field.has("parity_error_at")) {
    port.parity_error_at =
        static_cast<uint32_t>(field.member("parity_error_at").whole_number(0, kMaxIndex));
  }
  return port;
}

// An expectation names fields of the transcript and the values they may have: it is held to the
// transcript's own schema, the one editors are given.
void check_expectation(const Field& field) {
  if (!field.value().is_object()) field.fail("expected an object of the transcript's fields");
  const json schema = json::parse(transcript_schema_text());
  const json& expectation = schema.at("$defs").at("expectation");
  // Member by member, so that the fault's path begins with its key, whatever the key holds.
  for (const auto& [key, value] : field.value().items()) {
    json alone = json::object();
    alone[key] = value;
    if (const auto fault = schema_fault(schema, expectation, alone)) {
      const Field at(value, field.name() + fault->path);
      if (fault->in_key) at.fail_key(fault->what);
      at.fail(fault->what);
    }
  }
}

// The field a parse has reached, named as Field names it ("display.cursor[0]"), so that a fault
// the JSON reader itself finds in a value can name the field too.
class FieldPath {
 public:
  bool step(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        steps_.push_back({false, "", 0});
        break;
      case json::parse_event_t::array_start:
        steps_.push_back({true, "", 0});
        break;
      case json::parse_event_t::key:
        steps_.back().key = parsed.get<std::string>();
        break;
      case json::parse_event_t::value:
        element_done();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        steps_.pop_back();
        element_done();
        break;
    }
    return true;
  }

  bool empty() const { return steps_.empty(); }
  std::string name() const {
    std::string name;
    for (const Step& step : steps_) {
      if (step.in_array) {
        name += "[" + std::to_string(step.index) + "]";
      } else {
        if (!name.empty()) name += ".";
        name += step.key;
      }
    }
    return name;
  }

 private:
  struct Step {
    bool in_array;
    std::string key;  // in an object: the member being read
    size_t index;     // in a list: the element being read
  };
  void element_done() {
    if (!steps_.empty() && steps_.back().in_array) ++steps_.back().index;
  }
  std::vector<Step> steps_;
};

}  // namespace

uint8_t default_video_mode(DisplayAdapter adapter) {
  switch (adapter) {
    case DisplayAdapter::kMda:
    case DisplayAdapter::kEgaMono:
    case DisplayAdapter::kHercules:
    case DisplayAdapter::kInColor:
      return 7;
    default:
      return 3;
  }
}

Scenario parse_scenario(const json& document) {
  if (!document.is_object()) throw ScenarioError("expected a JSON object");
  auto field = [&](std::string_view key) {
    return Field(document.at(std::string(key)), std::string(key));
  };
  for (const auto& [key, value] : document.items()) {
    static constexpr std::array<std::string_view, 26> kKnown{
        "description",  "dos_version",   "memory",     "cpu",   "fpu",       "environment",
        "tail",         "display",       "screen",     "files", "read_only", "write_protected",
        "disk_free",    "faults",        "keys",       "com1",  "com2",      "nmi",
        "divide_error", "overflow_trap", "speaker_on", "timer", "comment",   "break_checking",
        "$schema",      "expect"};
    if (std::find(kKnown.begin(), kKnown.end(), key) == kKnown.end()) {
      Field(value, key).fail_key("unknown field");
    }
  }

  Scenario s;
  // Read by editors and by --check, not by the run.
  if (document.contains("$schema") && !document.at("$schema").is_string()) {
    field("$schema").fail("expected a string");
  }
  if (document.contains("expect")) check_expectation(field("expect"));
  if (document.contains("description")) field("description").bytes();
  if (document.contains("comment")) field("comment").bytes();
  if (document.contains("dos_version")) s.dos_version = field("dos_version").byte_value();
  if (document.contains("memory")) {
    s.memory = static_cast<uint32_t>(field("memory").whole_number(0, kMaxScenarioMemory));
  }
  if (document.contains("cpu")) {
    const Field cpu = field("cpu");
    static constexpr std::array<std::pair<std::string_view, Cpu>, 2> kCpus{
        {{"8086", Cpu::k8086}, {"286", Cpu::k286}}};
    s.cpu = cpu.one_of(kCpus);
  }
  if (document.contains("fpu")) s.fpu = field("fpu").boolean();
  if (document.contains("environment")) {
    s.environment = byte_strings(field("environment"));
    for (size_t i = 0; i < s.environment.size(); ++i) {
      if (s.environment[i].empty() || s.environment[i].find('\0') != Bytes::npos) {
        field("environment").element(i).fail("an entry is not empty and holds no NUL");
      }
    }
  }
  if (document.contains("tail")) {
    s.tail = field("tail").bytes();
    if (s.tail.size() > kMaxTailBytes) field("tail").fail("longer than 126 bytes");
  }
  if (document.contains("display")) s.display = parse_display(field("display"));
  if (document.contains("screen")) {
    s.screen = byte_strings(field("screen"));
    if (s.screen.size() > 25) field("screen").fail("more than 25 rows");
    for (size_t i = 0; i < s.screen.size(); ++i) {
      if (s.screen[i].size() > 80) field("screen").element(i).fail("longer than 80 characters");
    }
  }
  if (document.contains("files")) s.files = parse_files(field("files"));
  if (document.contains("read_only")) {
    const Field list = field("read_only");
    const std::vector<Bytes> names = byte_strings(list);
    for (size_t i = 0; i < names.size(); ++i) {
      const auto path = parse_dos_path(names[i]);
      if (const std::string fault = file_name_fault(names[i], path); !fault.empty()) {
        list.element(i).fail(fault);
      }
      const auto named = [&path](const auto& file) {
        return parse_dos_path(file.first).joined() == path.joined();
      };
      if (std::none_of(s.files.begin(), s.files.end(), named))
        list.element(i).fail("names no file of 'files'");
      s.read_only.push_back(path.joined());
    }
  }
  if (document.contains("write_protected")) s.write_protected = field("write_protected").boolean();
  if (document.contains("break_checking")) s.break_checking = field("break_checking").boolean();
  if (document.contains("disk_free") && !document.at("disk_free").is_null()) {
    s.disk_free = static_cast<uint32_t>(
        field("disk_free").whole_number(0, std::numeric_limits<uint32_t>::max()));
  }
  if (document.contains("faults")) {
    const Field list = field("faults");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i)
      s.faults.push_back(parse_fault(list.element(i)));
  }
  if (document.contains("keys")) {
    const Field list = field("keys");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i) s.keys.push_back(parse_key(list.element(i)));
  }
  if (document.contains("com1")) s.com1 = parse_serial(field("com1"));
  if (document.contains("com2")) s.com2 = parse_serial(field("com2"));
  if (document.contains("nmi")) {
    const Field list = field("nmi");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i) {
      const Field item = list.element(i);
      item.expect_object({"at", "kind"});
      if (!item.has("at")) item.fail("needs 'at'");
      if (!item.has("kind")) item.fail("needs 'kind'");
      s.nmi.push_back({item.member("at").event_point({EventPoint::Kind::kRead}),
                       item.member("kind").one_of(kNmiKinds)});
    }
  }
  if (document.contains("divide_error")) {
    s.divide_error = field("divide_error").event_point({EventPoint::Kind::kRead});
  }
  if (document.contains("overflow_trap")) {
    s.overflow_trap = field("overflow_trap").event_point({EventPoint::Kind::kRead});
  }
  if (document.contains("speaker_on")) s.speaker_on = field("speaker_on").boolean();
  if (document.contains("timer")) {
    const Field timer = field("timer");
    timer.expect_object({"mode", "divisor"});
    if (timer.has("mode"))
      s.timer.mode = static_cast<uint8_t>(timer.member("mode").whole_number(0, 5));
    if (timer.has("divisor")) {
      s.timer.divisor = static_cast<uint32_t>(timer.member("divisor").whole_number(1, 65536));
    }
  }
  return s;
}

namespace {

// The text of the JSON library's parse error without its number and position, which the message
// gives in its own form: "syntax error while parsing value - unexpected end of input; ...".
std::string parse_error_text(const json::parse_error& error) {
  const std::string text = error.what();
  const size_t at = text.find("parse error");
  const size_t colon = at == std::string::npos ? at : text.find(": ", at);
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// The error placed where its field stands in the text: its key or its value, or, for a field
// the text does not hold as named, the nearest enclosing one.
ScenarioError placed(ScenarioError error, const JsonPositions& positions) {
  std::string path = error.field();
  for (;;) {
    if (const auto place = positions.find(path)) {
      error.position =
          error.part() == ScenarioError::Part::kKey && place->key && path == error.field()
              ? *place->key
              : place->value;
      return error;
    }
    if (path.empty()) return error;
    const size_t cut = path.find_last_of(".[");
    path.resize(cut == std::string::npos ? 0 : cut);
  }
}

}  // namespace

Scenario parse_scenario_text(std::string_view text) {
  // The JSON library takes a NUL byte for the end of the text, and would accept whatever follows.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    ScenarioError located("not valid JSON: a NUL byte, which JSON does not allow");
    located.position = position_of_offset(text, nul);
    throw located;
  }
  FieldPath path;
  json document;
  try {
    document = json::parse(text, [&path](int, json::parse_event_t event, json& parsed) {
      return path.step(event, parsed);
    });
  } catch (const json::parse_error& error) {
    ScenarioError located("not valid JSON: " + parse_error_text(error));
    // The library counts the bytes it read, the one it stopped at included.
    located.position = position_of_offset(text, error.byte == 0 ? 0 : error.byte - 1);
    throw located;
  } catch (const json::out_of_range&) {
    // The one fault of a value the reader finds itself: a number beyond what a double holds.
    const JsonPositions positions(text);
    const std::string name = path.name();
    if (name.empty() || name.starts_with("[")) {
      throw placed(ScenarioError("expected a JSON object"), positions);
    }
    const json unread;
    try {
      Field(unread, name).fail("holds a number too large to represent");
    } catch (const ScenarioError& error) {
      throw placed(error, positions);
    }
  }
  const JsonPositions positions(text);
  if (const auto& repeated = positions.repeated_key()) {
    ScenarioError error("field '" + repeated->path + "': given twice in one object", repeated->path,
                        ScenarioError::Part::kKey);
    error.position = repeated->key;
    throw error;
  }
  try {
    return parse_scenario(document);
  } catch (const ScenarioError& error) {
    throw placed(error, positions);
  }
}

}  // namespace uncool::sim
