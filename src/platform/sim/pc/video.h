#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bios_video.h"
#include "platform/sim/pc/machine_halt.h"
#include "platform/sim/scenario.h"
#include "platform/video_modes.h"

namespace uncool::sim {

// The display adapter of the simulated PC with its BIOS: mode, current page, a cursor per page,
// the cursor shape, eight text pages of 25 rows of cells (character and attribute), the palette,
// the adapter's answers to the enhanced-adapter and display-combination queries, its status
// register and the ROM mark. Every set-mode call and palette load is kept.
class SimVideo final : public platform::BiosVideo {
 public:
  static constexpr int kPages = 8;
  static constexpr int kRows = 25;
  static constexpr int kMaxColumns = 80;
  static constexpr uint8_t kBlankAttribute = 0x07;

  struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = kBlankAttribute;
  };

  // waits: the machine's limit, which every status-register read counts toward.
  SimVideo(const DisplaySetup& display, const std::vector<Bytes>& screen, WaitLimit& waits);

  platform::VideoModeInfo get_video_mode() override;
  void set_video_mode(uint8_t mode) override;
  void set_cursor_shape(uint8_t start_line, uint8_t end_line) override;
  void set_cursor_position(uint8_t page, uint8_t row, uint8_t column) override;
  platform::CursorInfo read_cursor(uint8_t page) override;
  void scroll_up(uint8_t page, platform::TextWindow window, uint8_t fill_attribute) override;
  void set_palette(const platform::Palette& registers) override;
  platform::EnhancedAdapterAnswer enhanced_adapter_information() override;
  platform::DisplayCombinationAnswer display_combination() override;
  void write_cell(uint8_t page, uint8_t row, uint8_t column, uint8_t character,
                  uint8_t attribute) override;
  uint8_t read_status_register(uint16_t port) override;
  std::array<uint8_t, 6> rom_mark() override;
  // 10h/0Eh, the teletype output DOS's console uses: the character at the current page's cursor
  // with the cell's attribute kept, the cursor moved on; CR, LF, backspace and bell act; the
  // page scrolls up at its foot.
  void teletype(uint8_t character);

  DisplayAdapter adapter() const { return adapter_; }
  uint8_t mode() const { return mode_; }
  uint8_t page() const { return page_; }
  // Text columns of a BIOS mode: 40 for modes 0, 1, 4, 5, 13 and 19, else 80.
  uint8_t columns() const { return platform::bios_columns_of_mode(mode_); }
  const Cell& cell(int page, int row, int column) const;
  uint8_t cursor_row(int page) const { return cursors_[static_cast<size_t>(page)].row; }
  uint8_t cursor_column(int page) const { return cursors_[static_cast<size_t>(page)].column; }
  uint8_t shape_start() const { return shape_start_; }
  uint8_t shape_end() const { return shape_end_; }
  const std::vector<uint8_t>& mode_sets() const { return mode_sets_; }
  const std::vector<platform::Palette>& palette_loads() const { return palette_loads_; }
  // Cell writes that waited for a horizontal retrace: since the write before, the colour status
  // register was seen with its retrace bit clear and then set.
  int retrace_waits() const { return retrace_waits_; }
  // Whether the adapter drives a monochrome display.
  bool monochrome_display() const;

  // The visible page as each mode set that cleared the display memory found it, in order: what
  // the screen showed just before (a report the program wrote, which the set then cleared).
  struct ClearedPage {
    uint8_t columns = 0;      // of the mode in force then
    size_t mode_set = 0;      // which of mode_sets() cleared it, from 0
    std::vector<Cell> cells;  // kRows rows of kMaxColumns cells
    const Cell& cell(int row, int column) const {
      return cells[static_cast<size_t>(row * kMaxColumns + column)];
    }
  };
  const std::vector<ClearedPage>& cleared_pages() const { return cleared_pages_; }

 private:
  struct Position {
    uint8_t row = 0;
    uint8_t column = 0;
  };
  Cell& cell_at(int page, int row, int column);
  void clear_all_pages();
  // An enhanced adapter's BIOS (EGA, MCGA, VGA), which keeps the memory on a mode set with bit 7.
  bool enhanced() const;
  uint8_t status_register_value(uint16_t port);

  DisplayAdapter adapter_;
  bool compaq_;
  bool monochrome_start_;
  uint8_t mode_;
  bool memory_kept_ = false;  // the latest mode set asked to keep the display memory
  uint8_t page_;
  std::array<Position, kPages> cursors_{};
  uint8_t shape_start_;
  uint8_t shape_end_;
  std::vector<Cell> cells_;
  std::vector<uint8_t> mode_sets_;
  std::vector<ClearedPage> cleared_pages_;
  std::vector<platform::Palette> palette_loads_;
  WaitLimit& waits_;
  int status_reads_ = 0;
  // The latest value read at 3BAh, at 3DAh and at any other port; -1 before the first read.
  std::array<int, 3> last_status_{-1, -1, -1};
  bool retrace_bit_seen_clear_ = false;
  bool retrace_start_seen_ = false;
  int retrace_waits_ = 0;
};

}  // namespace uncool::sim
