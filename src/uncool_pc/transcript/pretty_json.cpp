#include "uncool_pc/transcript/pretty_json.h"

#include <algorithm>

namespace uncool::sim {
namespace {

using nlohmann::ordered_json;

constexpr size_t kLineWidth = 80;
constexpr size_t kIndentStep = 2;

std::string plain(const ordered_json& value) { return value.dump(-1, ' ', true); }

bool holds_containers(const ordered_json& array) {
  return std::any_of(array.begin(), array.end(),
                     [](const ordered_json& element) { return element.is_structured(); });
}

// Writes the value where the line already holds `taken` characters, at the indent of its line;
// the caller adds what follows it (a comma, a line feed).
void write(const ordered_json& value, size_t indent, size_t taken, std::string& out) {
  const std::string inner(indent + kIndentStep, ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    size_t left = value.size();
    for (const auto& [key, member] : value.items()) {
      const std::string name = plain(key) + ": ";
      out += inner + name;
      write(member, indent + kIndentStep, inner.size() + name.size(), out);
      out += --left > 0 ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
    return;
  }
  if (value.is_array() && !value.empty()) {
    if (!holds_containers(value)) {
      std::string line = "[";
      for (const auto& element : value) {
        if (line.size() > 1) line += ", ";
        line += plain(element);
      }
      line += "]";
      // The comma that may follow counts, whether it comes or not.
      if (taken + line.size() + 1 <= kLineWidth) {
        out += line;
        return;
      }
    }
    out += "[\n";
    size_t left = value.size();
    for (const auto& element : value) {
      out += inner;
      write(element, indent + kIndentStep, inner.size(), out);
      out += --left > 0 ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "]";
    return;
  }
  out += plain(value);
}

}  // namespace

std::string pretty_json(const ordered_json& value) {
  std::string out;
  write(value, 0, 0, out);
  return out;
}

}  // namespace uncool::sim
