#pragma once

#include <memory>
#include <optional>

#include "platform/machine.h"
#include "platform/sim/dos/break_check.h"
#include "platform/sim/dos/call_log.h"
#include "platform/sim/dos/devices.h"
#include "platform/sim/dos/disk.h"
#include "platform/sim/dos/files.h"
#include "platform/sim/dos/process.h"
#include "platform/sim/pc/hardware.h"
#include "platform/sim/pc/keyboard.h"
#include "platform/sim/pc/machine_halt.h"
#include "platform/sim/pc/uart.h"
#include "platform/sim/pc/video.h"
#include "platform/sim/program_state.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

// The whole simulated PC of one scenario, handed to the program as a platform::Machine; after
// the run its parts tell what the program did.
class SimMachine {
 public:
  explicit SimMachine(const Scenario& scenario);
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  platform::Machine& machine() { return machine_; }

  const Scenario& scenario() const { return scenario_; }
  const SimDisk& disk() const { return disk_; }
  const SimDosFiles& files() const { return files_; }
  SimDosProcess& process() { return process_; }
  const SimDosProcess& process() const { return process_; }
  const Bytes& stdout_bytes() const { return process_.standard_output(); }
  const DosCallLog& dos_calls() const { return log_; }
  SimVideo& video() { return video_; }
  const SimVideo& video() const { return video_; }
  SimKeyboard& keyboard() { return keyboard_; }
  const SimKeyboard& keyboard() const { return keyboard_; }
  SimHardware& hardware() { return hardware_; }
  const SimHardware& hardware() const { return hardware_; }
  // Serial port 0 or 1; null where the scenario has none.
  const SimUart* uart(int index) const { return uarts_[static_cast<size_t>(index)].get(); }

  // The program's own state, as read at the end of the run; none when nobody read it.
  void record_program_state(ProgramState state) { program_state_ = std::move(state); }
  const std::optional<ProgramState>& program_state() const { return program_state_; }

 private:
  Scenario scenario_;
  // The machine's "waits for ever" limit, shared by every part the program can poll.
  WaitLimit waits_;
  DosCallLog log_;
  platform::InterruptVectors vectors_;
  SimKeyboard keyboard_;
  SimHardware hardware_;
  SimVideo video_;
  SimDisk disk_;
  SimDosDevices devices_;
  SimDosFiles files_;
  SimDosProcess process_;
  DosBreakCheck break_check_;
  std::array<std::unique_ptr<SimUart>, 2> uarts_;
  platform::Machine machine_;
  std::optional<ProgramState> program_state_;
};

}  // namespace uncool::sim
