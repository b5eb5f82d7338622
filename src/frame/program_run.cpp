#include "frame/program_run.h"

#include <array>
#include <string>

#include "errors/run_time_error.h"
#include "frame/display.h"
#include "frame/error_report.h"
#include "frame/fault_handlers.h"
#include "frame/keyboard_break.h"
#include "frame/machine_detection.h"
#include "frame/program_end.h"
#include "frame/start_up_checks.h"

namespace uncool {

namespace {

using platform::ProgramPoint;
namespace vector = platform::vector;

// The constant texts, placed as one value: "//" and "uncool.ltr".
constexpr std::array<uint8_t, 12> kConstantTexts = {'/', '/', 'u', 'n', 'c', 'o',
                                                    'o', 'l', '.', 'l', 't', 'r'};

void place_constants(RunTime& run_time) {
  StringValue texts = run_time.strings.place_permanent(kConstantTexts);
  run_time.comment_marker = StringConstant(StringValue{texts.address, 2});
  run_time.output_name =
      StringConstant(StringValue{static_cast<uint16_t>(texts.address + 2), 10});
}

// The machine as the program wants it while it runs: speaker off, the standard timer tick, the
// serial ports' addresses from the BIOS.
void prepare_machine(RunTime& run_time) {
  platform::Machine& machine = run_time.machine;
  machine.hardware.speaker_off();
  run_time.start_timer_tick = machine.process.get_interrupt_vector(vector::kTimerTick);
  run_time.timer_tick_taken = true;
  machine.hardware.program_timer_channel0(platform::kTimerSquareWave,
                                          platform::kStandardTickDivisor);
  for (int port = 0; port < 2; ++port) {
    run_time.serial_ports[static_cast<size_t>(port)].set_address(
        machine.hardware.serial_port_address(port));
  }
}

// A failed check: its message without a line end, the handlers given back, and the end through
// the terminate with return code, so that a batch file sees the failure. A DOS older than 2 has
// no such service: there the older terminate ends the program, which reports 0.
int refuse_start(RunTime& run_time, const StartUpFailure& failure) {
  std::string text(failure.message);
  text += '$';
  platform::DosProcess& process = run_time.machine.process;
  process.write_string(text);
  run_time.handlers.swap_handlers(run_time.machine);
  if (failure.check == StartUpCheck::kDosVersion) {
    process.terminate();
  } else {
    process.terminate_with_return_code(static_cast<uint8_t>(kStartUpFailedStatus));
  }
  return kStartUpFailedStatus;
}

// Start-up, the main line and the end, on the run's state; gives the exit status.
int run(RunTime& run_time, ProgramMain main_line) {
  platform::Machine& machine = run_time.machine;
  detect_machine(run_time);
  detect_display(run_time);
  // From here on the system may end the program itself, through the terminate hook.
  try {
    run_time.handlers.swap_handlers(machine);
    machine.hardware.reached(ProgramPoint::kHandlersInstalled);

    StartUpOutcome checks = run_start_up_checks(run_time);
    if (checks.failure) return refuse_start(run_time, *checks.failure);

    record_display(run_time);
    run_time.display_recorded = true;
    prepare_machine(run_time);
    run_time.strings = StringSpace(checks.string_space_capacity);
    place_constants(run_time);

    // A break pressed during start-up is forgotten.
    run_time.break_pending = 0;
    machine.hardware.reached(ProgramPoint::kPassEntered);
    try {
      main_line(run_time);
      // The main line ends the program itself; should it return, the end is the same.
      end_program(run_time, 0);
    } catch (const RunTimeError& raised) {
      report_run_time_error(run_time, raised.number());
      end_program(run_time, static_cast<uint8_t>(raised.number()));
    }
  } catch (const ProgramEnded& ended) {
    return ended.exit_status();
  }
}

}  // namespace

int run_program(platform::Machine& machine, ProgramMain main_line, const RunEndObserver& at_end) {
  RunTime run_time(machine);
  KeyboardWatcher keyboard_watcher(run_time);
  ProcessorFaultHandler divide_error(run_time, FaultKind::kDivideError, error::kDivisionByZero);
  NonMaskableHandler non_maskable(run_time);
  ProcessorFaultHandler overflow(run_time, FaultKind::kOverflowTrap, error::kOverflow);
  run_time.handlers.set(vector::kDivideError, &divide_error);
  run_time.handlers.set(vector::kNonMaskable, &non_maskable);
  run_time.handlers.set(vector::kOverflow, &overflow);
  run_time.handlers.set(vector::kKeyboard, &keyboard_watcher);
  run_time.handlers.set(vector::kCriticalError, &run_time.hardware_errors);
  SystemEndHook system_end(run_time);
  run_time.handlers.set_terminate_hook(&system_end);

  // The observer sees the state however the run ends, also when the machine stops it.
  struct AtEnd {
    const RunEndObserver& observer;
    const RunTime& state;
    ~AtEnd() {
      if (observer) observer(state);
    }
  } at_end_guard{at_end, run_time};
  return run(run_time, main_line);
}

}  // namespace uncool
