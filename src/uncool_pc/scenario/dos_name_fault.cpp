/*
 * Finds the first reason why a path is refused and words it to follow "the name". dos_name_fault
 * takes off the drive, then walks the parts from left to right, keeping count of the depth below
 * the root; part_fault judges each part other than "." and "..". An empty result means no fault
 * was found.
 */
#include "uncool_pc/scenario/dos_name_fault.h"

#include <cstdio>

namespace uncool::sim {
namespace {

constexpr std::string_view kRefused = "\"[]:|<>+=;,";

bool separator(char c) { return c == '\\' || c == '/'; }

// A byte as the scenario's JSON spells it: a control byte as its escape.
std::string shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", byte);
    return "the control byte " + std::string(escape);
  }
  return std::string("the character '") + c + "'";
}

// What DOS refuses in one part between separators; empty when it takes the part.
std::string part_fault(std::string_view part) {
  for (char c : part) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || kRefused.find(c) != std::string_view::npos) {
      return "holds " + shown(c) + ", which DOS refuses in a name";
    }
  }
  const size_t dot = part.find('.');
  if (dot != std::string_view::npos && part.find('.', dot + 1) != std::string_view::npos) {
    return "holds a second '.' in the part \"" + std::string(part) + "\"";
  }
  // The name's field is cut to 8 and its blanks at the end are padding; a '*' fills it.
  const std::string_view name = part.substr(0, dot);
  // Without a dot the whole part is the name. ".TXT" fails, and so does a name of eight blanks
  // followed by a letter, since the letter is cut off.
  if (name.find('*') == std::string_view::npos &&
      name.substr(0, 8).find_first_not_of(' ') == std::string_view::npos) {
    return "has a part with no name before its dot: \"" + std::string(part) + "\"";
  }
  return {};
}

}  // namespace

std::string dos_name_fault(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (name.size() >= 2 && name[1] == ':') {
    // A lower-case letter is raised for the comparison only; the message shows it as written.
    const char letter =
        name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 32) : name[0];
    if (letter != 'A' && letter != 'B' && letter != 'C') {
      return "is on drive " + std::string{name[0]} +
             ":, which the PC does not have (expected A:, B: or C:)";
    }
    name.remove_prefix(2);
  }
  size_t i = 0;
  // One leading separator means the root and is no empty part: "\A" passes here, "\\A" fails in
  // the loop.
  if (i < name.size() && separator(name[i])) ++i;
  size_t depth = 0;
  bool wildcards = false;
  bool directory = false;
  while (i < name.size()) {
    size_t end = i;
    while (end < name.size() && !separator(name[end])) ++end;
    const std::string_view part = name.substr(i, end - i);
    if (part.empty()) return "has an empty part: two separators in a row";
    // Set by the part before, which another part now shows to be a directory.
    if (wildcards) return "has a wildcard ('?' or '*') in a directory's part";
    if (part == "..") {
      // "SUB\.." comes back to depth 0 and passes this test; "SUB\..\.." fails at its second "..".
      if (depth == 0) return "goes above the root with \"..\"";
      --depth;
    } else if (part != ".") {
      if (std::string fault = part_fault(part); !fault.empty()) return fault;
      ++depth;
      wildcards = part.find_first_of("?*") != std::string_view::npos;
    }
    directory = end < name.size();
    i = end + 1;
  }
  // The loop ends at a separator that closes the name, so "A*\" is caught only here.
  if (wildcards && directory) return "has a wildcard ('?' or '*') in a directory's part";
  // Depth 0 means no named part is left: "C:" is empty once its drive is removed, while "\" and
  // "SUB\.." name only a directory.
  if (depth == 0)
    return name.empty() ? "is empty: names no file" : "names no file, only a directory";
  return {};
}

}  // namespace uncool::sim
