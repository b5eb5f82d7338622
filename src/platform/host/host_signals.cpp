#include "platform/host/host_signals.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

namespace uncool::host {

namespace {

constexpr int kSignalExitBase = 128;
constexpr int kTickMs = 55;

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : HostSignals::kEnding) sigaddset(&set, signal_number);
  return set;
}

bool is_ending(int signal_number) {
  return std::find(HostSignals::kEnding.begin(), HostSignals::kEnding.end(), signal_number) !=
         HostSignals::kEnding.end();
}

}  // namespace

void HostSignals::record_signal(int signal_number) {
  if (recorded_signal_ == 0) recorded_signal_ = signal_number;
}

HostSignals::HostSignals() {
  recorded_signal_ = 0;
  struct sigaction ending {};
  ending.sa_handler = record_signal;
  // No SA_RESTART: a wait of the host's returns at once, to act on the signal.
  ending.sa_flags = 0;
  ending.sa_mask = ending_signals();
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);

  for (size_t i = 0; i < kHandled.size(); ++i) {
    ::sigaction(kHandled[i], nullptr, &previous_[i]);
    if (!is_ending(kHandled[i])) {
      ::sigaction(kHandled[i], &ignored, nullptr);
    } else if (previous_[i].sa_handler != SIG_IGN) {
      ::sigaction(kHandled[i], &ending, nullptr);
    }
  }
}

HostSignals::~HostSignals() {
  const bool ending = recorded_signal_ != 0;
  for (size_t i = 0; i < kHandled.size(); ++i) {
    if (ending && is_ending(kHandled[i])) continue;
    ::sigaction(kHandled[i], &previous_[i], nullptr);
  }
}

int HostSignals::recorded() const { return recorded_signal_; }

void HostSignals::end_program_on_signal(platform::DosProcess& process) {
  const int signal_number = recorded_signal_;
  if (signal_number == 0 || acted_) return;
  platform::InterruptHandler* terminate_address = process.terminate_address();
  if (terminate_address == nullptr) return;  // no program of its own to end yet
  acted_ = true;
  platform::InterruptRegisters registers;
  registers.ax = static_cast<uint16_t>(kSignalExitBase + signal_number);
  terminate_address->on_interrupt(registers);
}

int HostSignals::exit_status(int program_status) const {
  const int signal_number = recorded_signal_;
  return signal_number == 0 ? program_status : kSignalExitBase + signal_number;
}

bool HostSignals::wait_until_ready(int fd, short events) {
  for (;;) {
    EndingSignalsHeldOff held_off;
    if (any_recorded()) return false;
    pollfd ready{fd, events, 0};
    const int result = poll_letting_signals_in(&ready, 1, -1);
    // Ready, hung up or failed: the call that follows finds out which.
    if (result > 0 || (result < 0 && errno != EINTR)) return true;
  }
}

bool HostSignals::wait_a_tick() {
  EndingSignalsHeldOff held_off;
  if (any_recorded()) return false;
  poll_letting_signals_in(nullptr, 0, kTickMs);
  return !any_recorded();
}

EndingSignalsHeldOff::EndingSignalsHeldOff() {
  const sigset_t ending = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeldOff::~EndingSignalsHeldOff() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int poll_letting_signals_in(pollfd* fds, nfds_t count, int timeout_ms) {
  sigset_t during;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &during);
  for (int signal_number : HostSignals::kEnding) sigdelset(&during, signal_number);
  timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1'000'000};
  return ::ppoll(fds, count, timeout_ms < 0 ? nullptr : &timeout, &during);
}

}  // namespace uncool::host
