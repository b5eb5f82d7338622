#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace uncool::sim {

// The one line that tells, on a terminal, how far a check of several scenarios has come: drawn
// over itself with CR, at most a few times a second, and taken away before any other line is
// written (and at the end), so that it never stays in what the terminal shows. Nothing at all
// when the descriptor is no terminal, or for one scenario.
class CheckProgress {
 public:
  CheckProgress(int descriptor, size_t total);
  CheckProgress(const CheckProgress&) = delete;
  CheckProgress& operator=(const CheckProgress&) = delete;
  ~CheckProgress() { hide(); }

  // Tells that `done` of the scenarios are done, unless it was told very recently.
  void show(size_t done);
  // Takes the line away, if it is drawn.
  void hide();

 private:
  void write(const std::string& text);

  int descriptor_ = -1;  // -1: no terminal to draw on
  size_t total_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_drawn_{};
};

}  // namespace uncool::sim
