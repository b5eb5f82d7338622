#include "platform/sim/dos_path.h"

namespace uncool::sim {

std::string DosPath::joined() const {
  std::string key;
  for (const auto& part : components) {
    if (!key.empty()) key += '\\';
    key += part;
  }
  return key;
}

std::string DosPath::parent() const {
  std::string key;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    if (!key.empty()) key += '\\';
    key += components[i];
  }
  return key;
}

DosPath parse_dos_path(const std::string& name) {
  DosPath path;
  std::string rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') {
      path.problem = DosPath::Problem::kOtherDrive;
      return path;
    }
    rest.erase(0, 2);
  }
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  size_t i = 0;
  if (i < rest.size() && separator(rest[i])) ++i;  // from the root, which is also the current one
  std::string part;
  for (; i <= rest.size(); ++i) {
    const bool end = i == rest.size();
    if (!end && !separator(rest[i])) {
      part += rest[i];
      continue;
    }
    if (end && part.empty()) break;
    if (part.empty()) {  // two separators in a row
      path.problem = DosPath::Problem::kBadPath;
      return path;
    }
    if (part == "..") {
      if (path.components.empty()) {
        path.problem = DosPath::Problem::kBadPath;
        return path;
      }
      path.components.pop_back();
    } else if (part != ".") {
      path.components.push_back(part);
    }
    part.clear();
    path.directory = !end;
  }
  if (!rest.empty() && separator(rest.back())) path.directory = true;
  return path;
}

}  // namespace uncool::sim
