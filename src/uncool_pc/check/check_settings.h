#pragma once

#include <string>
#include <vector>

namespace uncool::sim {

// What uncool-pc --check is asked to check and to write besides its lines.
struct CheckSettings {
  std::vector<std::string> named;  // scenario files ("-": standard input) and folders
  unsigned jobs = 0;               // scenarios run at once; 0: one for each core
  bool tap = false;                // standard output in the Test Anything Protocol instead
  std::string junit_path;          // where to write a JUnit XML report; empty: none
  std::string html_path;           // where to write a page of every scenario; empty: none
};

}  // namespace uncool::sim
