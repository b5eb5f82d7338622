#pragma once

#include <string>
#include <vector>

namespace uncool::sim {

// Every DOS service call of a run as a short text ("open TABLE.TXT", "read 128 -> 4"), in order,
// with the file services marked so that they can be looked at alone.
class DosCallLog {
 public:
  enum class Kind { kProcess, kFile };

  void add(Kind kind, std::string text) { entries_.push_back({kind, std::move(text)}); }

  std::vector<std::string> all() const;
  std::vector<std::string> file_services() const;
  // The calls that get or set an interrupt vector through DOS.
  std::vector<std::string> vector_services() const;

 private:
  struct Entry {
    Kind kind;
    std::string text;
  };
  std::vector<Entry> entries_;
};

}  // namespace uncool::sim
