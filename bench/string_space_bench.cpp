// The string space and the string operations, at the cost they have for every line of a table.
//   cmake -S . -B build -DUNCOOL_BENCHMARKS=ON && cmake --build build && build/bench/uncool_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "strings/string_operations.h"
#include "strings/string_space.h"

namespace {

using uncool::StringConstant;
using uncool::StringSpace;
using uncool::StringVariable;
using uncool::Temporary;

constexpr std::array<uint8_t, 12> kConstants = {'/', '/', 'u', 'n', 'c', 'o',
                                                'o', 'l', '.', 'l', 't', 'r'};

// The space as the pass finds it: the constants, the two file entries, a few released blocks.
struct PassSpace {
  StringSpace space;
  StringConstant comment_marker;
  PassSpace() {
    const uncool::StringValue texts = space.place_permanent(kConstants);
    comment_marker = StringConstant(uncool::StringValue{texts.address, 2});
    uncool::StringValue name = space.reserve_block(9);
    space.reserve_block(168);
    space.release_block(name);
    space.reserve_block(41);
  }
};

// The operations the pass makes for one line that is a pair: the read line made a value, the
// comment test, the length test, the swap and its assignment.
void BM_OperationsOfAPairLine(benchmark::State& state) {
  PassSpace pass;
  StringSpace& space = pass.space;
  StringVariable input_line;
  StringVariable swapped_pair;
  const std::array<uint8_t, 2> line = {'a', 'b'};
  for (auto _ : state) {
    uncool::assign_string(space, input_line, uncool::make_string(space, line));
    Temporary start = uncool::left_part(space, input_line, 2);
    if (uncool::strings_equal(space, std::move(start), pass.comment_marker)) continue;
    if (uncool::string_length(space, input_line) != 2) continue;
    Temporary second = uncool::middle_part(space, input_line, 2, 1);
    Temporary first = uncool::middle_part(space, input_line, 1, 1);
    uncool::assign_string(space, swapped_pair,
                          uncool::concatenate(space, std::move(second), std::move(first)));
    benchmark::DoNotOptimize(swapped_pair.value());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OperationsOfAPairLine);

// A line of the given length that is no pair: only its value and the two tests.
void BM_OperationsOfADroppedLine(benchmark::State& state) {
  PassSpace pass;
  StringSpace& space = pass.space;
  StringVariable input_line;
  std::array<uint8_t, 255> line{};
  line.fill('x');
  const auto length = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    uncool::assign_string(space, input_line,
                          uncool::make_string(space, std::span(line.data(), length)));
    Temporary start = uncool::left_part(space, input_line, 2);
    benchmark::DoNotOptimize(uncool::strings_equal(space, std::move(start), pass.comment_marker));
    benchmark::DoNotOptimize(uncool::string_length(space, input_line));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OperationsOfADroppedLine)->Arg(12)->Arg(255);

// One block taken and given back, with a released block ahead of it in the list.
void BM_ReserveAndRelease(benchmark::State& state) {
  PassSpace pass;
  StringSpace& space = pass.space;
  const auto size = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    const uncool::StringValue block = space.reserve_block(size);
    benchmark::DoNotOptimize(block);
    space.release_block(block);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReserveAndRelease)->Arg(2)->Arg(255);

}  // namespace
