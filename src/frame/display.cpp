#include "frame/display.h"

#include <algorithm>
#include <array>

#include "errors/run_time_error.h"
#include "frame/screen_output.h"
#include "platform/bios_video.h"

namespace uncool {

namespace {

using platform::kCursorHiddenBit;
using platform::Palette;

constexpr uint8_t kMonochromeTextMode = 7;
constexpr uint8_t kMemoryKeptBit = 0x80;
constexpr uint16_t kMonochromeStatusPort = 0x3BA;
constexpr uint8_t kHerculesRetraceBit = 0x80;
constexpr int kHerculesProbeReads = 32768;
constexpr int kHerculesChangesNeeded = 10;
constexpr std::array<uint8_t, 6> kCompaqMark = {'C', 'O', 'M', 'P', 'A', 'Q'};

constexpr Palette kColourPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                    0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
constexpr Palette kMonochromePalette = {0x00, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x00,
                                        0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x00};

bool has(const DisplayProfile& display, uint8_t flags) { return (display.adapters & flags) != 0; }

bool is_monochrome(const DisplayProfile& display) {
  return has(display, adapter::kMonochrome | adapter::kEnhancedMonochrome);
}

bool is_enhanced(const DisplayProfile& display) {
  return has(display, adapter::kEnhancedMonochrome | adapter::kEnhancedColour);
}

// The enhanced adapter, MCGA and VGA report bit 7 of the mode byte set when the latest mode set
// kept the display memory; the mode in force is the other seven bits. Older adapters report the
// mode alone, and their byte is taken as it is. Which adapter it is, is known from its answer to
// either query, whatever flags detection then gives it (a VGA in mode 7 is found as a monochrome
// adapter, or as a Hercules card when "HERC" says so).
uint8_t mode_in_force(bool has_memory_kept_bit, uint8_t mode_byte) {
  return has_memory_kept_bit ? static_cast<uint8_t>(mode_byte & ~kMemoryKeptBit) : mode_byte;
}

// Text and graphics modes of 40 columns.
bool has_forty_columns(uint8_t mode) {
  return mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 13;
}

void take_mode_size(ScreenState& screen) {
  screen.columns = has_forty_columns(screen.video_mode) ? 40 : 80;
  screen.rows = 25;
}

struct Queries {
  bool enhanced_answers = false;
  bool enhanced_monochrome = false;
  uint8_t enhanced_memory_code = 0;
  bool mcga_or_vga = false;
};

Queries ask_adapter(platform::BiosVideo& video) {
  Queries queries;
  platform::EnhancedAdapterAnswer enhanced = video.enhanced_adapter_information();
  queries.enhanced_answers = enhanced.switch_setting < 12 && enhanced.display_kind <= 1 &&
                             enhanced.memory_code <= 3;
  queries.enhanced_monochrome = enhanced.display_kind == 1;
  queries.enhanced_memory_code = enhanced.memory_code;
  platform::DisplayCombinationAnswer combination = video.display_combination();
  uint8_t code = combination.active_display;
  queries.mcga_or_vga =
      combination.al == 0x1A && (code == 7 || code == 8 || code == 11 || code == 12);
  return queries;
}

// A Hercules card's retrace bit moves; a plain monochrome adapter's does not.
bool probe_hercules(platform::BiosVideo& video) {
  uint8_t first = video.read_status_register(kMonochromeStatusPort) & kHerculesRetraceBit;
  int changes = 0;
  for (int i = 0; i < kHerculesProbeReads && changes < kHerculesChangesNeeded; ++i) {
    if ((video.read_status_register(kMonochromeStatusPort) & kHerculesRetraceBit) != first) {
      ++changes;
    }
  }
  return changes >= kHerculesChangesNeeded;
}

// The InColor card shows its id in bits 4 to 6: bit 4 set and bit 5 clear on every read.
bool probe_incolor(platform::BiosVideo& video) {
  for (int i = 0; i < kHerculesProbeReads; ++i) {
    if ((video.read_status_register(kMonochromeStatusPort) & 0x30) != 0x10) return false;
  }
  return true;
}

void take_enhanced(DisplayProfile& display, const Queries& queries) {
  display.adapters = queries.enhanced_monochrome
                         ? adapter::kMonochrome | adapter::kEnhancedMonochrome
                         : adapter::kColourGraphics | adapter::kEnhancedColour;
  display.enhanced_memory_code = queries.enhanced_memory_code;
}

void load_standard_palette(RunTime& run_time) {
  if (!is_enhanced(run_time.display)) return;
  run_time.machine.video.set_palette(
      has(run_time.display, adapter::kEnhancedMonochrome) ? kMonochromePalette : kColourPalette);
}

void give_cursor_shape(RunTime& run_time) {
  run_time.machine.video.set_cursor_shape(run_time.screen.cursor_start | kCursorHiddenBit,
                                          run_time.screen.cursor_end);
}

}  // namespace

void detect_display(RunTime& run_time) {
  platform::BiosVideo& video = run_time.machine.video;
  const MachineProfile& profile = run_time.profile;
  DisplayProfile& display = run_time.display;
  const uint8_t mode_byte = video.get_video_mode().mode;
  Queries queries = ask_adapter(video);
  display.mode_byte_has_memory_kept_bit = queries.enhanced_answers || queries.mcga_or_vga;
  const uint8_t mode = mode_in_force(display.mode_byte_has_memory_kept_bit, mode_byte);

  if (mode == kMonochromeTextMode) {
    display.adapters = adapter::kMonochrome;
    bool hercules = profile.hercules_override == Flag::kYes ||
                    profile.incolor_override == Flag::kYes;
    if (!hercules && queries.enhanced_answers && queries.enhanced_monochrome) {
      take_enhanced(display, queries);
    } else if (hercules || probe_hercules(video)) {
      display.adapters |= adapter::kHercules;
      if (profile.incolor_override == Flag::kYes || probe_incolor(video)) {
        display.adapters |= adapter::kHerculesInColor;
      }
    }
  } else if (mode < kMonochromeTextMode && !queries.enhanced_answers) {
    display.adapters = adapter::kColourGraphics;
    if (queries.mcga_or_vga) {
      display.adapters |= adapter::kMcgaOrVga;
    } else if (profile.snow_check_override == Flag::kNotGiven) {
      display.snow_avoidance = video.rom_mark() != kCompaqMark;
    }
  } else {
    if (queries.enhanced_answers) take_enhanced(display, queries);
    if (profile.vga_override == Flag::kYes || queries.mcga_or_vga) {
      display.adapters |= adapter::kMcgaOrVga;
    }
  }

  if (profile.snow_check_override == Flag::kNo) display.snow_avoidance = false;
  // Only a plain colour graphics adapter shows snow.
  if (display.adapters != adapter::kColourGraphics) display.snow_avoidance = false;
}

void record_display(RunTime& run_time) {
  platform::BiosVideo& video = run_time.machine.video;
  ScreenState& screen = run_time.screen;
  platform::VideoModeInfo info = video.get_video_mode();
  // The byte as read is what the end gives back, memory-kept bit and all.
  screen.start_video_mode = info.mode;
  screen.video_mode = mode_in_force(run_time.display.mode_byte_has_memory_kept_bit, info.mode);
  screen.active_page = screen.visible_page = info.active_page;

  platform::CursorInfo cursor = video.read_cursor(info.active_page);
  screen.row = static_cast<uint8_t>(cursor.row + 1);
  screen.column = static_cast<uint8_t>(cursor.column + 1);
  uint8_t start = cursor.start_line;
  uint8_t end = cursor.end_line;
  if (screen.video_mode == kMonochromeTextMode) {
    // Shapes that a colour BIOS leaves behind, made right for the monochrome character cell.
    uint8_t hidden = start & kCursorHiddenBit;
    uint8_t line = start & static_cast<uint8_t>(~kCursorHiddenBit);
    if (line == 6 && end == 7) {
      start = hidden | 11;
      end = 12;
    } else if (line == 0 && end == 0x67) {
      start = hidden | 6;
      end = 7;
    }
  }
  screen.start_cursor_start = screen.cursor_start = start;
  screen.start_cursor_end = screen.cursor_end = end;

  take_mode_size(screen);
  screen.attribute = 7;
  give_cursor_shape(run_time);
  load_standard_palette(run_time);
}

void set_text_screen(RunTime& run_time, int16_t /*screen_mode*/) {
  // Screen mode 0 is the only one this program selects: text, with colour off by default.
  ScreenState& screen = run_time.screen;
  const DisplayProfile& display = run_time.display;
  uint8_t chosen = is_monochrome(display)                  ? kMonochromeTextMode
                   : has_forty_columns(screen.video_mode) ? uint8_t{0}
                                                           : uint8_t{2};
  if (chosen != screen.video_mode) {
    bool can_show =
        chosen == kMonochromeTextMode
            ? has(display, adapter::kMonochrome | adapter::kEnhancedMonochrome | adapter::kHercules)
            : has(display, adapter::kColourGraphics | adapter::kEnhancedColour);
    if (!can_show) raise_run_time_error(error::kArgumentOutOfRange);
    run_time.machine.video.set_video_mode(chosen);
    screen.video_mode = chosen;
    screen.attribute = 7;
    screen.row = screen.column = 1;
    screen.active_page = screen.visible_page = 0;
  }
  take_mode_size(screen);
  give_cursor_shape(run_time);
}

void clear_screen(RunTime& run_time) {
  ScreenState& screen = run_time.screen;
  screen.row = screen.column = 1;
  for (uint8_t row = 0; row < screen.rows; ++row) {
    for (uint8_t column = 0; column < screen.columns; ++column) {
      put_cell(run_time, row, column, ' ');
    }
  }
  // The BIOS cursor stays where it is while hidden; restore_display gives it the position.
  screen.row = screen.column = 1;
}

void restore_display(RunTime& run_time) {
  ScreenState& screen = run_time.screen;
  platform::BiosVideo& video = run_time.machine.video;
  load_standard_palette(run_time);
  video.set_cursor_position(screen.visible_page, static_cast<uint8_t>(screen.row - 1),
                            static_cast<uint8_t>(screen.column - 1));
  video.set_cursor_shape(screen.start_cursor_start, screen.start_cursor_end);
  if (mode_in_force(run_time.display.mode_byte_has_memory_kept_bit, screen.start_video_mode) !=
      screen.video_mode) {
    video.set_video_mode(screen.start_video_mode);
  }
}

}  // namespace uncool
