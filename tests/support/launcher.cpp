#include "support/launcher.h"

#include "support/shell_quoted.h"
// Written by CMake: kLauncherWords, the launcher's words, ended by nullptr.
#include "uncool_test_launcher.h"

namespace uncool::testing {

std::vector<std::string> launched(const std::string& program) {
  std::vector<std::string> words;
  for (const char* const* word = kLauncherWords; *word != nullptr; ++word) words.emplace_back(*word);
  words.push_back(program);
  return words;
}

std::string launched_command(const std::string& program) {
  std::string command;
  for (const std::string& word : launched(program)) {
    if (!command.empty()) command += ' ';
    command += shell_quoted(word);
  }
  return command;
}

bool launched_through_emulator() { return kLauncherWords[0] != nullptr; }

}  // namespace uncool::testing
