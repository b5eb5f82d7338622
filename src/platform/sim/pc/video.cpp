#include "platform/sim/pc/video.h"

#include <algorithm>
#include <string_view>

namespace uncool::sim {
namespace {

constexpr uint16_t kMonochromeStatusPort = 0x3BA;
constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kHorizontalRetraceBit = 0x01;
constexpr uint8_t kNoClearBit = 0x80;  // set-mode on enhanced adapters and later: keep memory
constexpr uint8_t kDisplayCombinationSupported = 0x1A;

// Display codes of the display-combination query.
constexpr uint8_t kVgaMonochrome = 0x07;
constexpr uint8_t kVgaColour = 0x08;
constexpr uint8_t kMcgaMonochrome = 0x0B;
constexpr uint8_t kMcgaColour = 0x0C;

// Switch settings the enhanced adapter reports: enhanced colour display, monochrome display.
constexpr uint8_t kSwitchesColour = 0x09;
constexpr uint8_t kSwitchesMonochrome = 0x0B;
constexpr uint8_t kMemory256K = 3;

}  // namespace

SimVideo::SimVideo(const DisplaySetup& display, const std::vector<Bytes>& screen, WaitLimit& waits)
    : adapter_(display.adapter),
      compaq_(display.compaq),
      monochrome_start_((display.mode & ~kNoClearBit) == 7),
      mode_(display.mode),
      page_(static_cast<uint8_t>(display.page % kPages)),
      shape_start_(display.shape_start),
      shape_end_(display.shape_end),
      cells_(static_cast<size_t>(kPages * kRows * kMaxColumns)),
      waits_(waits) {
  // Started after a mode set that kept the display memory: the enhanced BIOS still says so.
  if (enhanced() && (mode_ & kNoClearBit)) {
    memory_kept_ = true;
    mode_ = static_cast<uint8_t>(mode_ & ~kNoClearBit);
  }
  cursors_[page_] = {display.cursor_row, display.cursor_column};
  const int page_columns = columns();
  for (size_t row = 0; row < screen.size() && row < kRows; ++row) {
    for (size_t column = 0; column < screen[row].size() && column < size_t(page_columns);
         ++column) {
      cell_at(page_, int(row), int(column)).character = static_cast<uint8_t>(screen[row][column]);
    }
  }
}

SimVideo::Cell& SimVideo::cell_at(int page, int row, int column) {
  return cells_[static_cast<size_t>((page * kRows + row) * kMaxColumns + column)];
}

const SimVideo::Cell& SimVideo::cell(int page, int row, int column) const {
  return cells_[static_cast<size_t>((page * kRows + row) * kMaxColumns + column)];
}

bool SimVideo::monochrome_display() const {
  switch (adapter_) {
    case DisplayAdapter::kMda:
    case DisplayAdapter::kEgaMono:
    case DisplayAdapter::kHercules:
    case DisplayAdapter::kInColor:
      return true;
    case DisplayAdapter::kMcga:
    case DisplayAdapter::kVga:
      // An analog monochrome display: the machine starts in mode 7.
      return monochrome_start_;
    default:
      return false;
  }
}

bool SimVideo::enhanced() const {
  return adapter_ == DisplayAdapter::kEgaMono || adapter_ == DisplayAdapter::kEgaColour ||
         adapter_ == DisplayAdapter::kVga || adapter_ == DisplayAdapter::kMcga;
}

void SimVideo::clear_all_pages() { std::fill(cells_.begin(), cells_.end(), Cell{}); }

platform::VideoModeInfo SimVideo::get_video_mode() {
  // The enhanced BIOS keeps the keep-memory bit of the latest mode set and reports it with the
  // mode.
  return {static_cast<uint8_t>(mode_ | (memory_kept_ ? kNoClearBit : 0)), columns(), page_};
}

void SimVideo::set_video_mode(uint8_t mode) {
  mode_sets_.push_back(mode);
  const uint8_t columns_before = columns();
  const bool keep_memory = enhanced() && (mode & kNoClearBit);
  memory_kept_ = keep_memory;
  mode_ = static_cast<uint8_t>(mode & ~kNoClearBit);
  if (!keep_memory) {
    ClearedPage cleared{columns_before, mode_sets_.size() - 1, {}};
    const auto visible = cells_.begin() + page_ * kRows * kMaxColumns;
    cleared.cells.assign(visible, visible + kRows * kMaxColumns);
    cleared_pages_.push_back(std::move(cleared));
    clear_all_pages();
  }
  page_ = 0;
  cursors_.fill({});
  // The BIOS sets the cursor shape of the mode's character cell.
  if (mode_ == 7) {
    shape_start_ = 11;
    shape_end_ = 12;
  } else {
    shape_start_ = 6;
    shape_end_ = 7;
  }
}

void SimVideo::set_cursor_shape(uint8_t start_line, uint8_t end_line) {
  shape_start_ = start_line;
  shape_end_ = end_line;
}

void SimVideo::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  cursors_[page % kPages] = {row, column};
}

platform::CursorInfo SimVideo::read_cursor(uint8_t page) {
  const Position& position = cursors_[page % kPages];
  return {position.row, position.column, shape_start_, shape_end_};
}

void SimVideo::scroll_up(uint8_t page, platform::TextWindow window, uint8_t fill_attribute) {
  const int p = page % kPages;
  const int right = std::min<int>(window.right, columns() - 1);
  const int bottom = std::min<int>(window.bottom, kRows - 1);
  if (window.top > bottom || window.left > right) return;
  for (int row = window.top; row < bottom; ++row) {
    for (int column = window.left; column <= right; ++column) {
      cell_at(p, row, column) = cell_at(p, row + 1, column);
    }
  }
  for (int column = window.left; column <= right; ++column) {
    cell_at(p, bottom, column) = Cell{' ', fill_attribute};
  }
}

void SimVideo::set_palette(const platform::Palette& registers) {
  palette_loads_.push_back(registers);
}

platform::EnhancedAdapterAnswer SimVideo::enhanced_adapter_information() {
  switch (adapter_) {
    case DisplayAdapter::kEgaMono:
      return {1, kMemory256K, kSwitchesMonochrome};
    case DisplayAdapter::kEgaColour:
      return {0, kMemory256K, kSwitchesColour};
    case DisplayAdapter::kVga:
      return monochrome_display()
                 ? platform::EnhancedAdapterAnswer{1, kMemory256K, kSwitchesMonochrome}
                 : platform::EnhancedAdapterAnswer{0, kMemory256K, kSwitchesColour};
    default:
      return {};  // no enhanced adapter BIOS: the registers come back as they went in
  }
}

platform::DisplayCombinationAnswer SimVideo::display_combination() {
  switch (adapter_) {
    case DisplayAdapter::kVga:
      return {kDisplayCombinationSupported, monochrome_display() ? kVgaMonochrome : kVgaColour};
    case DisplayAdapter::kMcga:
      return {kDisplayCombinationSupported, monochrome_display() ? kMcgaMonochrome : kMcgaColour};
    default:
      return {};  // not supported: AL comes back 0
  }
}

void SimVideo::write_cell(uint8_t page, uint8_t row, uint8_t column, uint8_t character,
                          uint8_t attribute) {
  if (retrace_start_seen_) ++retrace_waits_;
  retrace_bit_seen_clear_ = retrace_start_seen_ = false;
  if (row >= kRows || column >= columns()) return;
  cell_at(page % kPages, row, column) = Cell{character, attribute};
}

uint8_t SimVideo::read_status_register(uint16_t port) {
  const uint8_t value = status_register_value(port);
  // A loop on a register that never changes (a port no adapter answers) waits for ever.
  static constexpr std::array<std::string_view, 3> kWaitingFor = {
      "a change of the display status register at 3BAh",
      "a change of the display status register at 3DAh",
      "a change of a display status register",
  };
  const size_t which = port == kMonochromeStatusPort ? 0 : port == kColourStatusPort ? 1 : 2;
  const bool changed = last_status_[which] != value;
  last_status_[which] = value;
  waits_.poll(changed, kWaitingFor[which]);
  return value;
}

uint8_t SimVideo::status_register_value(uint16_t port) {
  ++status_reads_;
  const bool mono_port = port == kMonochromeStatusPort;
  const bool colour_port = port == kColourStatusPort;
  if (!(mono_port && monochrome_display()) && !(colour_port && !monochrome_display())) {
    return 0xFF;  // no adapter answers there
  }
  // Bit 0 (retrace) changes at every read, so a loop waiting for either edge ends; bit 3
  // (vertical retrace) every 16th.
  uint8_t value = static_cast<uint8_t>((status_reads_ & 1) | ((status_reads_ >> 4) & 1) << 3);
  if (mono_port) {
    if (adapter_ == DisplayAdapter::kHercules || adapter_ == DisplayAdapter::kInColor) {
      value = static_cast<uint8_t>(value | ((status_reads_ & 1) << 7));  // vertical sync
    }
    if (adapter_ == DisplayAdapter::kInColor) value |= 0x50;  // card id 101 in bits 6 to 4
  } else if (value & kHorizontalRetraceBit) {
    retrace_start_seen_ = retrace_start_seen_ || retrace_bit_seen_clear_;
  } else {
    retrace_bit_seen_clear_ = true;
  }
  return value;
}

void SimVideo::teletype(uint8_t character) {
  Position& at = cursors_[page_];
  auto next_line = [&] {
    if (at.row + 1 < kRows) {
      ++at.row;
      return;
    }
    const uint8_t attribute = cell_at(page_, at.row, at.column).attribute;
    scroll_up(page_, {0, 0, kRows - 1, static_cast<uint8_t>(columns() - 1)}, attribute);
  };
  switch (character) {
    case '\r':
      at.column = 0;
      return;
    case '\n':
      next_line();
      return;
    case 0x08:
      if (at.column > 0) --at.column;
      return;
    case 0x07:
      return;  // the bell sounds; nothing is written
    default:
      break;
  }
  cell_at(page_, at.row, at.column).character = character;
  if (++at.column >= columns()) {
    at.column = 0;
    next_line();
  }
}

std::array<uint8_t, 6> SimVideo::rom_mark() {
  if (compaq_) return {'C', 'O', 'M', 'P', 'A', 'Q'};
  return {0xE8, 0x00, 0x00, 0xEB, 0xFE, 0x00};  // the code that stands there on other machines
}

}  // namespace uncool::sim
