#pragma once

#include <cstdint>
#include <memory>

#include "platform/bios_video.h"
#include "platform/host/terminal/screen.h"

namespace uncool::host {

// The BIOS video services on the host: an 80-column colour text display in mode 2 with a VGA
// (it answers the display-combination query, not the enhanced adapter's), whose page 0 is shown
// on the host screen given. Other pages take nothing.
class HostBiosVideo final : public platform::BiosVideo {
 public:
  static constexpr uint8_t kStartMode = 2;
  static constexpr uint8_t kStartCursorStart = 6;
  static constexpr uint8_t kStartCursorEnd = 7;
  static constexpr uint8_t kVgaColourDisplay = 8;
  static constexpr uint8_t kDisplayCombinationSupported = 0x1A;
  static constexpr uint8_t kStatusRegister = 0x09;  // in retrace, horizontal and vertical

  explicit HostBiosVideo(std::unique_ptr<HostScreen> screen);

  platform::VideoModeInfo get_video_mode() override;
  // Records the mode and clears the page; the cursor goes to the top left.
  void set_video_mode(uint8_t mode) override;
  // The cursor is hidden while the hidden bit of the start line is set, shown otherwise.
  void set_cursor_shape(uint8_t start_line, uint8_t end_line) override;
  void set_cursor_position(uint8_t page, uint8_t row, uint8_t column) override;
  platform::CursorInfo read_cursor(uint8_t page) override;
  void scroll_up(uint8_t page, platform::TextWindow window, uint8_t fill_attribute) override;
  // The host has no palette to load.
  void set_palette(const platform::Palette& registers) override;
  // Not answered: the registers come back unchanged.
  platform::EnhancedAdapterAnswer enhanced_adapter_information() override;
  platform::DisplayCombinationAnswer display_combination() override;
  // Attributes are not shown: the frame writes light grey on black only.
  void write_cell(uint8_t page, uint8_t row, uint8_t column, uint8_t character,
                  uint8_t attribute) override;
  uint8_t read_status_register(uint16_t port) override;
  // All zero: no maker's mark.
  std::array<uint8_t, 6> rom_mark() override;

  // What the cells written since hold back reaches the host screen. The host calls it whenever
  // the program turns to another service, so that the screen shows what the program wrote (a
  // cleared page, the cursor hidden) while it works or waits, as a PC's display does at once.
  void send_held_output() { screen_->flush(); }
  // The program's output is over: everything reaches the host screen, which is left ready for
  // the shell.
  void end_output();
  // The host screen, for what a stop does with it.
  HostScreen& screen() { return *screen_; }

 private:
  CursorVisibility visibility() const;
  void place_cursor();

  std::unique_ptr<HostScreen> screen_;
  uint8_t mode_ = kStartMode;
  uint8_t cursor_row_ = 0;
  uint8_t cursor_column_ = 0;
  uint8_t cursor_start_ = kStartCursorStart;
  uint8_t cursor_end_ = kStartCursorEnd;
};

}  // namespace uncool::host
