#include "platform/host/host_signals.h"

namespace uncool::host {

namespace {

constexpr int kSignalExitBase = 128;

// The one thing a signal handler may touch: the first ending signal that arrived.
volatile sig_atomic_t recorded_signal = 0;

void record_signal(int signal_number) {
  if (recorded_signal == 0) recorded_signal = signal_number;
}

}  // namespace

HostSignals::HostSignals() {
  recorded_signal = 0;
  struct sigaction ending {};
  ending.sa_handler = record_signal;
  // No SA_RESTART: a wait of the host's returns at once, to act on the signal.
  ending.sa_flags = 0;
  sigemptyset(&ending.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending.sa_mask, signal_number);
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);

  for (size_t i = 0; i < kHandled.size(); ++i) {
    ::sigaction(kHandled[i], nullptr, &previous_[i]);
    if (kHandled[i] == SIGPIPE) {
      ::sigaction(kHandled[i], &ignored, nullptr);
    } else if (previous_[i].sa_handler != SIG_IGN) {
      ::sigaction(kHandled[i], &ending, nullptr);
    }
  }
}

HostSignals::~HostSignals() {
  for (size_t i = 0; i < kHandled.size(); ++i) ::sigaction(kHandled[i], &previous_[i], nullptr);
}

int HostSignals::recorded() const { return recorded_signal; }

void HostSignals::end_program_on_signal(platform::DosProcess& process) {
  const int signal_number = recorded_signal;
  if (signal_number == 0 || acted_) return;
  platform::InterruptHandler* terminate_address = process.terminate_address();
  if (terminate_address == nullptr) return;  // no program of its own to end yet
  acted_ = true;
  platform::InterruptRegisters registers;
  registers.ax = static_cast<uint16_t>(kSignalExitBase + signal_number);
  terminate_address->on_interrupt(registers);
}

int HostSignals::exit_status(int program_status) const {
  const int signal_number = recorded_signal;
  return signal_number == 0 ? program_status : kSignalExitBase + signal_number;
}

}  // namespace uncool::host
