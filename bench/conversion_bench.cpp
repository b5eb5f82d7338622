// The whole program converting tables of growing size on the simulated PC, whose disk lives in
// memory: the cost of the system's own code, without the host's file system.
//   cmake -S . -B build -DUNCOOL_BENCHMARKS=ON && cmake --build build && build/bench/uncool_bench
#include <benchmark/benchmark.h>

#include <string>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/sim/machine.h"
#include "platform/sim/scenario.h"

namespace {

std::string table_of(int64_t lines) {
  std::string table;
  for (int64_t i = 0; i < lines; ++i) table += i % 4 == 0 ? "// a comment line\r\n" : "ab\r\n";
  return table;
}

void BM_ConvertOnSimulatedPc(benchmark::State& state) {
  uncool::sim::Scenario scenario;
  scenario.tail = "TABLE.LTR";
  scenario.files.emplace_back("TABLE.LTR", table_of(state.range(0)));
  for (auto _ : state) {
    uncool::sim::SimMachine machine(scenario);
    benchmark::DoNotOptimize(uncool::run_program(machine.machine(), uncool::conversion_pass));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(scenario.files.front().second.size()));
}
BENCHMARK(BM_ConvertOnSimulatedPc)->Arg(1000)->Arg(100000);

}  // namespace
