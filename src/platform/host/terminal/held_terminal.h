#pragma once

#include <cstdint>
#include <span>

#include "platform/host/process/reads_watcher.h"

namespace uncool::host {

// The terminal the program holds while it runs (its cursor hidden, control keys not echoed), as a
// stop of the program (Ctrl-Z) deals with it: given back as it was found before the process stops,
// taken again once it goes on.
class HeldTerminal : public ReadsWatcher {
 public:
  virtual void give_back() = 0;
  virtual void take_again() = 0;
  // Whether the terminal is wanted but was refused, the process being in the background: it is to
  // be looked at now and then (`take_if_foreground`), since coming to the foreground with `fg`
  // brings the process no signal when it was running. Cheap: no system call.
  virtual bool awaits_foreground() const { return false; }
  // Takes the terminal if the process is now its foreground job, and draws what was held back.
  virtual void take_if_foreground() {}
  // Whether a read of `fd` is to wait instead of being made: `fd` is the terminal the table is
  // typed at and the process is in the background, where a read would stop it and, once it is
  // brought to the foreground, block before the terminal can be taken.
  virtual bool holds_back_reads(int fd) const {
    (void)fd;
    return false;
  }
  // A read of the program's brought these bytes from `fd`, which the terminal, where it is the one
  // the table is typed at, echoed. Nothing by default.
  void after_read(int fd, std::span<uint8_t> bytes) override {
    (void)fd;
    (void)bytes;
  }
};

}  // namespace uncool::host
