#include "platform/host/files/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "platform/dos_result.h"

namespace uncool::host {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> split_parts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    // Doubled and trailing separators name no part.
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Empty stands for the working directory, so host paths stay relative to it.
std::string join(const std::string& directory, std::string_view part) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(part);
  return path;
}

bool entry_exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

enum class Listing : uint8_t { kListed, kUnlistable };

// Only the last part of a name can be a file to create.
enum class PartPlace : uint8_t { kDirectory, kFinal };

struct Match {
  Listing listing = Listing::kListed;
  std::optional<std::string> name;
};

std::string_view without_trailing_blanks(std::string_view part) {
  const size_t kept = part.find_last_not_of(' ');
  return kept == std::string_view::npos ? std::string_view() : part.substr(0, kept + 1);
}

// The entry of the directory that the part names: the user's spelling first (empty: none), then
// an exact match, else the first in byte order among those equal to it without regard to case.
Match match_in_directory(const std::string& directory, std::string_view part,
                         std::string_view spelling) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {Listing::kUnlistable, std::nullopt};
  Match match;
  bool exact = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!spelling.empty() && name == spelling) {
      match.name = std::string(name);
      break;
    }
    if (exact) continue;
    if (name == part) {
      match.name = std::string(name);
      exact = true;
      continue;
    }
    // std::string compares as unsigned bytes, which is byte order.
    if (equal_ignoring_case(name, part) && (!match.name || name < *match.name)) {
      match.name = std::string(name);
    }
  }
  ::closedir(dir);
  return match;
}

// The host entry that a part names, or nothing.
std::optional<std::string> find_part(const std::string& directory, std::string_view part,
                                     std::string_view spelling) {
  Match match = match_in_directory(directory, part, spelling);
  if (match.name || match.listing == Listing::kListed) return std::move(match.name);
  for (const std::string& candidate :
       {std::string(spelling), std::string(part), ascii_lower(part)}) {
    if (!candidate.empty() && entry_exists(join(directory, candidate))) return candidate;
  }
  return std::nullopt;
}

std::string host_name_of_part(const std::string& directory, std::string_view part,
                              std::string_view spelling, PartPlace place, NameUse use) {
  if (auto found = find_part(directory, part, spelling)) return *std::move(found);
  // Blanks at the end are padding to DOS: "T.LTR " names T.LTR.
  const std::string_view padded_away = without_trailing_blanks(part);
  if (!padded_away.empty() && padded_away.size() < part.size()) {
    if (auto found = find_part(directory, padded_away, without_trailing_blanks(spelling))) {
      return *std::move(found);
    }
    part = padded_away;
  }
  if (place == PartPlace::kFinal && use == NameUse::kCreate) return ascii_lower(part);
  // Nothing of that name: the host call that follows reports it missing.
  return std::string(part);
}

}  // namespace

ResolvedName resolve_dos_name(std::string_view dos_name, NameUse use, std::string_view spelling) {
  // A DOS name ends at its first NUL.
  if (size_t nul = dos_name.find('\0'); nul != std::string_view::npos) {
    dos_name = dos_name.substr(0, nul);
  }
  // A spelling of another name is none; one of this name has its separators where the name has
  // them, so its parts stand beside the name's.
  if (!equal_ignoring_case(spelling, dos_name)) spelling = {};
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    // DOS's open and create answer a drive that does not exist as a path not found; the host
    // has no diskette drives.
    if (dos_name[0] != 'C' && dos_name[0] != 'c') {
      return {std::string(), platform::dos_error::kPathNotFound};
    }
    dos_name.remove_prefix(2);
    if (!spelling.empty()) spelling.remove_prefix(2);
  }
  std::string path = (!dos_name.empty() && is_separator(dos_name[0])) ? "/" : "";
  const std::vector<std::string_view> parts = split_parts(dos_name);
  const std::vector<std::string_view> spelled = split_parts(spelling);
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartPlace place = i + 1 == parts.size() ? PartPlace::kFinal : PartPlace::kDirectory;
    const std::string_view part_spelling = i < spelled.size() ? spelled[i] : std::string_view();
    path = join(path, host_name_of_part(path, parts[i], part_spelling, place, use));
  }
  // No part at all names the directory the path began in.
  if (path.empty()) path.push_back('.');
  return {path, 0};
}

}  // namespace uncool::host
