#include "frame/screen_output.h"

namespace uncool {

namespace {

constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kRetraceBit = 0x01;
constexpr uint8_t kSnowProneMode = 2;
constexpr uint8_t kCarriageReturn = 0x0D;

// The cell is written at the start of a retrace: wait out the one in progress, then for the next.
void wait_for_retrace(platform::BiosVideo& video) {
  while (video.read_status_register(kColourStatusPort) & kRetraceBit) {
  }
  while (!(video.read_status_register(kColourStatusPort) & kRetraceBit)) {
  }
}

void new_line(RunTime& run_time) {
  ScreenState& screen = run_time.screen;
  screen.column = 1;
  if (screen.row < screen.rows) {
    ++screen.row;
    return;
  }
  platform::TextWindow whole{0, 0, static_cast<uint8_t>(screen.rows - 1),
                             static_cast<uint8_t>(screen.columns - 1)};
  run_time.machine.video.scroll_up(screen.active_page, whole, screen.attribute);
}

}  // namespace

void put_cell(RunTime& run_time, uint8_t row, uint8_t column, uint8_t character) {
  ScreenState& screen = run_time.screen;
  if (run_time.display.snow_avoidance && screen.video_mode == kSnowProneMode) {
    wait_for_retrace(run_time.machine.video);
  }
  run_time.machine.video.write_cell(screen.active_page, row, column, character, screen.attribute);
}

void write_screen_text(RunTime& run_time, std::string_view text) {
  ScreenState& screen = run_time.screen;
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte == kCarriageReturn) {
      new_line(run_time);
      continue;
    }
    put_cell(run_time, static_cast<uint8_t>(screen.row - 1), static_cast<uint8_t>(screen.column - 1),
             byte);
    if (++screen.column > screen.columns) new_line(run_time);
  }
}

}  // namespace uncool
