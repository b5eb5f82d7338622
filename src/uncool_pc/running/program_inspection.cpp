/*
 * Turns the run-time record that a finished run leaves into the ProgramState kept in the simulated
 * machine. run_and_inspect hands run_program a callback; when that is called with the record,
 * inspect_program builds the state from it and the machine records it. The program's exit status
 * goes back to the caller separately.
 */
#include "uncool_pc/running/program_inspection.h"

#include <algorithm>
#include <utility>

namespace uncool::sim {

namespace {

constexpr std::pair<uint8_t, const char*> kAdapterNames[] = {
    {adapter::kMonochrome, "mda"},
    {adapter::kColourGraphics, "cga"},
    {adapter::kEnhancedMonochrome, "ega-mono"},
    {adapter::kEnhancedColour, "ega-colour"},
    {adapter::kMcgaOrVga, "mcga-vga"},
    {adapter::kHercules, "hercules"},
    {adapter::kHerculesInColor, "incolor"},
};

const char* fault_name(FaultKind kind) {
  switch (kind) {
    case FaultKind::kDivideError:
      return "divide-error";
    case FaultKind::kOverflowTrap:
      return "overflow-trap";
    case FaultKind::kZeroDivide:
      return "zero-divide";
    case FaultKind::kCoprocessorOverflow:
      return "overflow";
    case FaultKind::kInvalidStore:
      return "invalid-store";
    case FaultKind::kInvalidDivision:
      return "invalid-divide";
    case FaultKind::kOtherCoprocessor:
      return "other-fpu";
  }
  // Reached only by a value outside the listed kinds, which gets an empty name.
  return "";
}

}  // namespace

ProgramState inspect_program(const RunTime& run_time) {
  ProgramState state;
  state.break_pending = run_time.break_pending != 0;
  for (const auto& [flag, name] : kAdapterNames) {
    // The adapters are a set of bits, so one record can yield several names or none.
    if (run_time.display.adapters & flag) state.display_flags.emplace_back(name);
  }
  // Sorted by text, so the order of the table does not show: the mda and cga bits together give
  // "cga", "mda".
  std::sort(state.display_flags.begin(), state.display_flags.end());
  state.snow_avoidance = run_time.display.snow_avoidance;
  state.program_location = run_time.program_location;
  if (run_time.last_fault) state.fault = fault_name(*run_time.last_fault);
  return state;
}

int run_and_inspect(SimMachine& sim, ProgramMain main_line) {
  return run_program(sim.machine(), main_line, [&sim](const RunTime& run_time) {
    sim.record_program_state(inspect_program(run_time));
  });
}

}  // namespace uncool::sim
