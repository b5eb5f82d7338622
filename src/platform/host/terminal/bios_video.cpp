#include "platform/host/terminal/bios_video.h"

#include <utility>

#include "platform/video_modes.h"

namespace uncool::host {

namespace {

constexpr uint8_t kShownPage = 0;

}  // namespace

HostBiosVideo::HostBiosVideo(std::unique_ptr<HostScreen> screen) : screen_(std::move(screen)) {}

platform::VideoModeInfo HostBiosVideo::get_video_mode() {
  return {mode_, platform::bios_columns_of_mode(mode_), kShownPage};
}

void HostBiosVideo::set_video_mode(uint8_t mode) {
  mode_ = mode;
  cursor_row_ = 0;
  cursor_column_ = 0;
  screen_->clear();
  place_cursor();
}

void HostBiosVideo::set_cursor_shape(uint8_t start_line, uint8_t end_line) {
  cursor_start_ = start_line;
  cursor_end_ = end_line;
  place_cursor();
}

void HostBiosVideo::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  if (page != kShownPage) return;
  cursor_row_ = row;
  cursor_column_ = column;
  place_cursor();
}

platform::CursorInfo HostBiosVideo::read_cursor(uint8_t page) {
  if (page != kShownPage) return {0, 0, cursor_start_, cursor_end_};
  return {cursor_row_, cursor_column_, cursor_start_, cursor_end_};
}

void HostBiosVideo::scroll_up(uint8_t page, platform::TextWindow window, uint8_t) {
  if (page != kShownPage) return;
  screen_->scroll_up(window);
}

void HostBiosVideo::set_palette(const platform::Palette&) {}

platform::EnhancedAdapterAnswer HostBiosVideo::enhanced_adapter_information() { return {}; }

platform::DisplayCombinationAnswer HostBiosVideo::display_combination() {
  return {kDisplayCombinationSupported, kVgaColourDisplay};
}

void HostBiosVideo::write_cell(uint8_t page, uint8_t row, uint8_t column, uint8_t character,
                               uint8_t) {
  if (page != kShownPage) return;
  screen_->write_cell(row, column, character);
}

uint8_t HostBiosVideo::read_status_register(uint16_t) { return kStatusRegister; }

std::array<uint8_t, 6> HostBiosVideo::rom_mark() { return {}; }

void HostBiosVideo::end_output() { screen_->finish(); }

CursorVisibility HostBiosVideo::visibility() const {
  return (cursor_start_ & platform::kCursorHiddenBit) != 0 ? CursorVisibility::kHidden
                                                 : CursorVisibility::kShown;
}

void HostBiosVideo::place_cursor() {
  screen_->set_cursor(cursor_row_, cursor_column_, visibility());
  screen_->flush();
}

}  // namespace uncool::host
