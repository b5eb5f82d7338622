// The machine the program runs on: the DOS version it reports, the memory, the processor and
// whether a numeric coprocessor is fitted.
#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim::scenario_fields {

void read_machine_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("dos_version")) s.dos_version = scenario.member("dos_version").byte_value();
  if (scenario.has("memory")) {
    s.memory = static_cast<uint32_t>(scenario.member("memory").whole_number(0, kMaxScenarioMemory));
  }
  if (scenario.has("cpu")) {
    const Field cpu = scenario.member("cpu");
    static constexpr std::array<std::pair<std::string_view, Cpu>, 2> kCpus{
        {{"8086", Cpu::k8086}, {"286", Cpu::k286}}};
    s.cpu = cpu.one_of(kCpus);
  }
  if (scenario.has("fpu")) s.fpu = scenario.member("fpu").boolean();
}

}  // namespace uncool::sim::scenario_fields
