#include "platform/sim/machine.h"

namespace uncool::sim {

SimMachine::SimMachine(const Scenario& scenario)
    : scenario_(scenario),
      keyboard_(scenario_.keys, vectors_, waits_),
      hardware_(scenario_, vectors_, keyboard_, waits_),
      video_(scenario_.display, scenario_.screen, waits_),
      disk_(scenario_),
      devices_(keyboard_, video_, hardware_, vectors_),
      files_(disk_, devices_, scenario_.faults, vectors_, log_),
      process_(scenario_, vectors_, log_),
      break_check_(scenario_.break_checking, keyboard_, vectors_, log_),
      machine_{process_, files_, video_, keyboard_, hardware_, {nullptr, nullptr}} {
  auto gate = [this] { return hardware_.interrupts_enabled(); };
  auto tick = [this] { hardware_.pass_tick(); };
  if (scenario_.com1) {
    uarts_[0] = std::make_unique<SimUart>(*scenario_.com1, platform::vector::kSerialPort1,
                                          vectors_, gate, tick, waits_);
  }
  if (scenario_.com2) {
    uarts_[1] = std::make_unique<SimUart>(*scenario_.com2, platform::vector::kSerialPort2,
                                          vectors_, gate, tick, waits_);
  }
  hardware_.attach_serial_ports(uarts_[0].get(), uarts_[1].get());
  devices_.attach_serial_ports(uarts_[0].get(), uarts_[1].get());
  machine_.serial_ports[0] = uarts_[0].get();
  machine_.serial_ports[1] = uarts_[1].get();
  process_.on_vector_set([this](uint8_t number) { hardware_.vector_set_through_dos(number); });
  process_.set_break_check(&break_check_);
  files_.set_break_check(&break_check_);
  hardware_.on_dos_break([this] { process_.end_on_break(); });
}

}  // namespace uncool::sim
