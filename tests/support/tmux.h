#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/shell_quoted.h"

namespace uncool::testing {

// tmux on a socket of the test's own, in a directory that goes with the test; every call waits
// for its answer.
class Tmux {
 public:
  Tmux() : socket_(socket_directory_ / "tmux") {}
  ~Tmux() {
    if (started_) run("kill-server");
  }

  static bool available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  // An interactive shell in a pane of 100 by 30, its prompt "$ ".
  bool start_shell(const std::string& shell = "sh -i") {
    if (!socket_directory_.made()) return false;
    started_ = run("new-session -d -s run -x 100 -y 30 \"env PS1='$ ' " + shell + "\"").has_value();
    return started_;
  }
  // What the command printed; nothing when it failed.
  std::optional<std::string> run(const std::string& arguments) const {
    const std::string command =
        "tmux -S " + shell_quoted(socket_) + " -f /dev/null " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    if (::pclose(pipe) != 0) return std::nullopt;
    return output;
  }
  void type(const std::string& text) const {
    run("send-keys -t run -l " + shell_quoted(text));
    run("send-keys -t run Enter");
  }
  std::vector<std::string> screen_lines() const {
    std::vector<std::string> lines;
    std::istringstream text(run("capture-pane -p -t run").value_or(""));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  std::string show(const std::string& format) const {
    std::string value = run("display -p -t run '" + format + "'").value_or("");
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

 private:
  host::testing::TemporaryDirectory socket_directory_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace uncool::testing
