#include "platform/sim/dos/path.h"

#include <algorithm>
#include <optional>

namespace uncool::sim {
namespace {

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;
constexpr std::string_view kRefused = "\"[]:|<>+=;,";

bool separator(char c) { return c == '\\' || c == '/'; }

bool refused(char c) {
  return static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos;
}

// One field as DOS fills it: a '*' turns the rest of the field into '?', the field is cut to its
// width and its padding blanks are dropped.
struct Field {
  std::string text;
  bool wildcards = false;
  bool altered = false;
};

Field make_field(std::string_view given, size_t width) {
  Field field;
  for (char c : given) {
    if (c == '*') {
      field.wildcards = true;
      field.text.resize(width, '?');
      break;
    }
    if (c == '?') field.wildcards = true;
    field.text.push_back(c);
  }
  if (field.text.size() > width) {
    field.text.resize(width);
    field.altered = true;
  }
  const size_t kept = field.text.find_last_not_of(' ') + 1;
  if (kept < field.text.size()) {
    field.text.resize(kept);
    field.altered = true;
  }
  return field;
}

// A whole part, "NAME.EXT", with what either of its fields held.
using Part = Field;

// A part between separators as DOS keeps it; nothing for a part DOS refuses.
std::optional<Part> make_part(std::string_view given) {
  if (std::any_of(given.begin(), given.end(), refused)) return std::nullopt;
  const size_t dot = given.find('.');
  const std::string_view name = given.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : given.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  const Field name_field = make_field(name, kNameField);
  const Field extension_field = make_field(extension, kExtensionField);
  if (name_field.text.empty()) return std::nullopt;
  Part part{name_field.text, name_field.wildcards || extension_field.wildcards,
            name_field.altered || extension_field.altered};
  if (!extension_field.text.empty()) part.text += "." + extension_field.text;
  // A dot with nothing after it adds nothing: "T." is "T".
  return part;
}

// The two fields of a part as DOS keeps it, blank-padded.
std::string padded_fields(std::string_view part) {
  const size_t dot = part.find('.');
  std::string name(part.substr(0, dot));
  std::string extension(dot == std::string_view::npos ? "" : part.substr(dot + 1));
  name.resize(kNameField, ' ');
  extension.resize(kExtensionField, ' ');
  return name + extension;
}

DosPath bad(DosPath::Problem problem) {
  DosPath path;
  path.problem = problem;
  return path;
}

}  // namespace

std::string DosPath::drive_prefix() const {
  return drive == 'C' ? std::string() : std::string{drive, ':'};
}

std::string DosPath::key_of_first(size_t count) const {
  std::string key = drive_prefix();
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) key += '\\';
    key += components[i];
  }
  return key;
}

std::string DosPath::joined() const { return key_of_first(components.size()); }

std::string DosPath::parent() const {
  return key_of_first(components.empty() ? 0 : components.size() - 1);
}

bool DosPath::in_device_directory() const {
  return from_root && !directory && components.size() == 2 && components[0] == "DEV";
}

DosPath parse_dos_path(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  DosPath path;
  if (name.size() >= 2 && name[1] == ':') {
    const char letter =
        name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
    if (letter != 'A' && letter != 'B' && letter != 'C') return bad(DosPath::Problem::kNoDrive);
    path.drive = letter;
    name.remove_prefix(2);
  }
  size_t i = 0;
  // From the root, which is also the current directory; only "\DEV" tells the two apart.
  if (i < name.size() && separator(name[i])) {
    path.from_root = true;
    ++i;
  }
  while (i < name.size()) {
    size_t end = i;
    while (end < name.size() && !separator(name[end])) ++end;
    const std::string_view given = name.substr(i, end - i);
    const bool last = end == name.size();
    if (given.empty()) return bad(DosPath::Problem::kBadPath);   // two separators in a row
    if (path.wildcards) return bad(DosPath::Problem::kBadPath);  // wildcards in a directory
    if (given == "..") {
      if (path.components.empty()) return bad(DosPath::Problem::kBadPath);
      path.components.pop_back();
    } else if (given != ".") {
      const auto part = make_part(given);
      if (!part) return bad(DosPath::Problem::kBadPath);
      path.components.push_back(part->text);
      path.wildcards = part->wildcards;
      path.altered = path.altered || part->altered;
    }
    path.directory = !last;
    i = end + 1;
  }
  if (path.wildcards && path.directory) return bad(DosPath::Problem::kBadPath);
  return path;
}

bool matches_pattern(std::string_view pattern, std::string_view part) {
  const std::string wanted = padded_fields(pattern);
  const std::string fields = padded_fields(part);
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (wanted[i] != '?' && wanted[i] != fields[i]) return false;
  }
  return true;
}

}  // namespace uncool::sim
