#include "platform/sim/dos/call_log.h"

namespace uncool::sim {

std::vector<std::string> DosCallLog::all() const {
  std::vector<std::string> texts;
  for (const auto& entry : entries_) texts.push_back(entry.text);
  return texts;
}

std::vector<std::string> DosCallLog::file_services() const {
  std::vector<std::string> texts;
  for (const auto& entry : entries_) {
    if (entry.kind == Kind::kFile) texts.push_back(entry.text);
  }
  return texts;
}

std::vector<std::string> DosCallLog::vector_services() const {
  std::vector<std::string> texts;
  for (const auto& entry : entries_) {
    if (entry.text.starts_with("get vector") || entry.text.starts_with("set vector")) {
      texts.push_back(entry.text);
    }
  }
  return texts;
}

}  // namespace uncool::sim
