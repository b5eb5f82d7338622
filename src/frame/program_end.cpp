#include "frame/program_end.h"

#include "files/file_closing.h"
#include "frame/display.h"

namespace uncool {

namespace {

// Speaker and timer, files, display and handlers, each as far as start-up had taken it. Also
// right for an end that interrupts another one: what is done already is done again or skipped.
void give_machine_back(RunTime& run_time) {
  platform::Machine& machine = run_time.machine;
  if (run_time.timer_tick_taken) {
    machine.hardware.speaker_off();
    machine.process.set_interrupt_vector(platform::vector::kTimerTick, run_time.start_timer_tick);
    machine.hardware.program_timer_channel0(platform::kTimerSquareWave,
                                            platform::kStandardTickDivisor);
  }
  FileContext files = run_time.file_context();
  close_all_files(files, CloseFailures::kIgnore);
  if (run_time.display_recorded) restore_display(run_time);
  if (run_time.handlers.installed()) run_time.handlers.swap_handlers(machine);
}

}  // namespace

void end_program(RunTime& run_time, uint8_t return_code) {
  give_machine_back(run_time);
  run_time.machine.process.terminate_with_return_code(return_code);
  throw ProgramEnded(return_code);
}

void SystemEndHook::on_interrupt(platform::InterruptRegisters& registers) {
  give_machine_back(run_time_);
  throw ProgramEnded(registers.ax & 0xFF);
}

}  // namespace uncool
