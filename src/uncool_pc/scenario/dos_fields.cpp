// What DOS has: the disk's files and directories, which of them are read-only, the disk's write
// protection and free space, the break checking, and the faults its file services give.
#include <algorithm>
#include <limits>
#include <set>

#include "platform/sim/dos/device.h"
#include "platform/sim/dos/path.h"
#include "uncool_pc/scenario/dos_name_fault.h"
#include "uncool_pc/scenario/scenario_fields.h"
#include "uncool_pc/transcript/byte_string.h"

namespace uncool::sim::scenario_fields {
namespace {

constexpr std::array<std::pair<std::string_view, FileService>, 6> kServices{{
    {"open", FileService::kOpen},
    {"create", FileService::kCreate},
    {"seek", FileService::kSeek},
    {"read", FileService::kRead},
    {"write", FileService::kWrite},
    {"close", FileService::kClose},
}};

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

}  // namespace

void read_dos_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("files")) s.files = parse_files(scenario.member("files"));
  if (scenario.has("read_only")) {
    const Field list = scenario.member("read_only");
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
  if (scenario.has("write_protected"))
    s.write_protected = scenario.member("write_protected").boolean();
  if (scenario.has("break_checking"))
    s.break_checking = scenario.member("break_checking").boolean();
  if (scenario.has("disk_free") && !scenario.value().at("disk_free").is_null()) {
    s.disk_free = static_cast<uint32_t>(
        scenario.member("disk_free").whole_number(0, std::numeric_limits<uint32_t>::max()));
  }
  if (scenario.has("faults")) {
    const Field list = scenario.member("faults");
    list.expect_array();
    for (size_t i = 0; i < list.value().size(); ++i)
      s.faults.push_back(parse_fault(list.element(i)));
  }
}

}  // namespace uncool::sim::scenario_fields
