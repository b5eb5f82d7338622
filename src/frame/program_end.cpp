#include "frame/program_end.h"

#include "files/file_closing.h"
#include "frame/display.h"

namespace uncool {

void end_program(RunTime& run_time, uint8_t return_code) {
  platform::Machine& machine = run_time.machine;
  machine.hardware.speaker_off();
  machine.process.set_interrupt_vector(platform::vector::kTimerTick, run_time.start_timer_tick);
  machine.hardware.program_timer_channel0(platform::kTimerSquareWave,
                                          platform::kStandardTickDivisor);
  FileContext files = run_time.file_context();
  close_all_files(files, CloseFailures::kIgnore);
  restore_display(run_time);
  run_time.handlers.swap_handlers(machine.hardware);
  machine.process.terminate_with_return_code(return_code);
  throw ProgramEnded(return_code);
}

}  // namespace uncool
