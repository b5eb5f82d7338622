// The line reader over a table held in memory, so that only the reader's own cost is measured:
// the 128-byte block reads through the DOS file service, the line area, the look past the line
// end and the new value of each line.
//   cmake -S . -B build -DUNCOOL_BENCHMARKS=ON && cmake --build build && build/bench/uncool_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "files/file_context.h"
#include "files/file_opening.h"
#include "files/file_table.h"
#include "files/hardware_error_hook.h"
#include "files/line_reader.h"
#include "platform/host/machine_hardware.h"
#include "platform/sim/machine.h"
#include "platform/sim/scenario.h"
#include "strings/string_operations.h"
#include "strings/string_space.h"

namespace {

using uncool::platform::DosHandle;
using uncool::platform::DosResult;

// One file held in memory, served by handle 5: the cheapest DOS file service there can be.
class MemoryDosFiles final : public uncool::platform::DosFileServices {
 public:
  explicit MemoryDosFiles(std::string content) : content_(std::move(content)) {}

  DosResult<DosHandle> create_file(std::string_view) override {
    return DosResult<DosHandle>::failure(5);
  }
  DosResult<DosHandle> open_file(std::string_view, uncool::platform::DosAccess) override {
    position_ = 0;
    return DosResult<DosHandle>::success(5);
  }
  DosResult<uint32_t> move_file_pointer(DosHandle, int32_t offset,
                                        uncool::platform::SeekMethod method) override {
    const size_t base = method == uncool::platform::SeekMethod::kFromEnd       ? content_.size()
                        : method == uncool::platform::SeekMethod::kFromCurrent ? position_
                                                                               : 0;
    position_ = static_cast<size_t>(static_cast<int64_t>(base) + offset);
    return DosResult<uint32_t>::success(static_cast<uint32_t>(position_));
  }
  DosResult<uint16_t> read_file(DosHandle, std::span<uint8_t> buffer) override {
    const size_t count = std::min(buffer.size(), content_.size() - position_);
    std::memcpy(buffer.data(), content_.data() + position_, count);
    position_ += count;
    return DosResult<uint16_t>::success(static_cast<uint16_t>(count));
  }
  DosResult<uint16_t> write_file(DosHandle, std::span<const uint8_t>) override {
    return DosResult<uint16_t>::failure(5);
  }
  DosResult<uncool::platform::Nothing> close_file(DosHandle) override {
    return DosResult<uncool::platform::Nothing>::success({});
  }

 private:
  std::string content_;
  size_t position_ = 0;
};

std::string table_of(const std::string& line, size_t bytes) {
  std::string table;
  while (table.size() + line.size() <= bytes) table += line;
  return table;
}

// Reads the whole table line by line, the end test before every read, as the pass does.
void read_table(benchmark::State& state, const std::string& table) {
  // The host's machine, which has nothing to do at the reader's program points; a simulated
  // keyboard, which the disk file never asks.
  uncool::host::HostMachineHardware hardware;
  uncool::sim::SimMachine machine{uncool::sim::Scenario{}};
  MemoryDosFiles dos(table);
  uncool::StringSpace strings;
  uncool::FileTable file_table;
  uncool::HardwareErrorHook hook;
  uncool::FileContext files{file_table, strings, dos, hook, hardware, machine.machine().keyboard};
  const std::array<uint8_t, 1> name = {'T'};
  const std::array<uint8_t, 1> mode = {'I'};
  int64_t lines = 0;
  for (auto _ : state) {
    uncool::open_file(files, 1, uncool::make_string(strings, name),
                      uncool::make_string(strings, mode), 128);
    while (!uncool::at_end_of_file(files, 1)) {
      uncool::Temporary line = uncool::read_line(files, 1);
      benchmark::DoNotOptimize(line.value());
      strings.release_block(line.take());
      ++lines;
    }
    strings.release_block(file_table.first().block);
    file_table.remove(1);
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(table.size()));
}

void BM_ReadPairLines(benchmark::State& state) { read_table(state, table_of("ab\r\n", 1 << 20)); }
BENCHMARK(BM_ReadPairLines);

void BM_ReadCommentLines(benchmark::State& state) {
  read_table(state, table_of("// a comment of some length\r\n", 1 << 20));
}
BENCHMARK(BM_ReadCommentLines);

// Lines far beyond the line area, delivered in pieces of 255.
void BM_ReadLongLines(benchmark::State& state) {
  read_table(state, table_of(std::string(1500, 'x') + "\r\n", 1 << 20));
}
BENCHMARK(BM_ReadLongLines);

}  // namespace
