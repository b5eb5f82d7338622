#pragma once

namespace uncool::host {

// The terminal the program holds while it runs (its cursor hidden, control keys not echoed), as a
// stop of the program (Ctrl-Z) deals with it: given back as it was found before the process stops,
// taken again once it goes on.
class HeldTerminal {
 public:
  virtual ~HeldTerminal() = default;

  virtual void give_back() = 0;
  virtual void take_again() = 0;
};

}  // namespace uncool::host
