// What the Linux entry's watch of the pairs written (PairWatch) costs, over 8 MiB of the everyday
// mixture: while the program converts, and after the run where characters collide, to be set
// beside the whole program's time on such a table (about 40 ms: bench/run_bench.py).
//   cmake -S . -B build -DUNCOOL_BENCHMARKS=ON && cmake --build build && build/bench/uncool_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/host/files/pair_watch.h"

namespace {

// About 8 MiB of CR LF lines: 70% pairs, 10% comments, the rest of other lengths, with a fixed
// seed, as bench/generate_tables.py makes them; but each pair's second character is given by its
// first, so that no character collides and the watch looks at every pair to the end, its worst
// case while the program runs.
std::string everyday_table() {
  std::mt19937 random(1986);
  std::uniform_int_distribution<int> letter(0x21, 0x7E);
  std::uniform_real_distribution<double> kind(0, 1);
  std::uniform_int_distribution<int> length(3, 35);
  const auto letters = [&](int count) {
    std::string text;
    while (static_cast<int>(text.size()) < count) {
      const char c = static_cast<char>(letter(random));
      if (c != '/') text += c;
    }
    return text;
  };
  std::string table;
  while (table.size() < (8u << 20)) {
    const double k = kind(random);
    if (k < 0.7) {
      const std::string first = letters(1);
      // A shift among the 93 letters other than '/' is one letter for each.
      const int index = first[0] - 0x21 - (first[0] > '/' ? 1 : 0);
      const int shifted = (index + 17) % 93;
      const char second = static_cast<char>(0x21 + shifted + (0x21 + shifted >= '/' ? 1 : 0));
      table += first + second;
    } else if (k < 0.8) {
      table += "// " + letters(length(random));
    } else {
      table += letters(length(random));
    }
    table += "\r\n";
  }
  return table;
}

// The output the program writes for the table: each of its lines of two characters that is no
// comment, reversed, then CR LF.
std::string output_of(const std::string& table) {
  std::string output;
  size_t line_start = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] != '\r') continue;
    if (i - line_start == 2 && table.compare(line_start, 2, "//") != 0) {
      output += {table[line_start + 1], table[line_start], '\r', '\n'};
    }
    line_start = i + 2;
  }
  return output;
}

// The output handed to the watch as the host's file hands it on, 128 KiB at a time.
void send(uncool::host::PairWatch& watch, const std::string& output) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(output.data());
  for (size_t at = 0; at < output.size(); at += 128 * 1024) {
    watch.output_sent({bytes + at, std::min<size_t>(128 * 1024, output.size() - at)});
  }
}

// What the watch costs while the program runs: a look at each record of the output, every one
// of them where nothing collides.
void BM_PairWatchWhileConverting(benchmark::State& state) {
  const std::string table = everyday_table();
  const std::string output = output_of(table);
  for (auto _ : state) {
    uncool::host::PairWatch watch;
    send(watch, output);
    if (!watch.collisions().empty()) state.SkipWithError("the table's pairs collide");
    benchmark::DoNotOptimize(watch.collisions().size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(table.size()));
}
BENCHMARK(BM_PairWatchWhileConverting)->Unit(benchmark::kMillisecond);

// What it costs after the run where characters collide, at worst: 8 MiB of the same pair and one
// pair at the end that collides with it, so that the whole table is counted.
void BM_PairWatchLinesAfterTheRun(benchmark::State& state) {
  std::string table;
  while (table.size() < (8u << 20)) table += "ab\r\n";
  table += "cb\r\n";
  const std::string output = output_of(table);
  for (auto _ : state) {
    state.PauseTiming();
    uncool::host::PairWatch watch;
    send(watch, output);
    state.ResumeTiming();
    watch.find_lines([&](uint64_t offset, std::span<uint8_t> into) -> size_t {
      if (offset >= table.size()) return 0;
      const size_t count = std::min(into.size(), table.size() - static_cast<size_t>(offset));
      std::memcpy(into.data(), table.data() + offset, count);
      return count;
    });
    benchmark::DoNotOptimize(watch.collisions().front().lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(table.size()));
}
BENCHMARK(BM_PairWatchLinesAfterTheRun)->Unit(benchmark::kMillisecond);

}  // namespace
