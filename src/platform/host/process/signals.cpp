#include "platform/host/process/signals.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace uncool::host {

namespace {

constexpr int kSignalExitBase = 128;

// The signals whose handlers only record them: the ending ones and SIGTSTP.
sigset_t recorded_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : HostSignals::kEnding) sigaddset(&set, signal_number);
  sigaddset(&set, SIGTSTP);
  return set;
}

// No SA_RESTART: a wait of the host's returns at once, to act on the signal.
struct sigaction recording(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = 0;
  action.sa_mask = recorded_signals();
  return action;
}

bool is_ending(int signal_number) {
  return std::find(HostSignals::kEnding.begin(), HostSignals::kEnding.end(), signal_number) !=
         HostSignals::kEnding.end();
}

}  // namespace

void HostSignals::record_signal(int signal_number) {
  if (recorded_signal_ == 0) recorded_signal_ = signal_number;
  to_act_on_ = 1;
}

void HostSignals::record_stop(int) {
  stop_asked_ = 1;
  to_act_on_ = 1;
}

HostSignals::HostSignals() {
  recorded_signal_ = 0;
  stop_asked_ = 0;
  to_act_on_ = 0;
  const struct sigaction ending = recording(record_signal);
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
  if (terminal_ != nullptr) ::sigaction(SIGTSTP, &previous_stop_, nullptr);
}

void HostSignals::catch_stops(HeldTerminal& terminal) {
  ::sigaction(SIGTSTP, nullptr, &previous_stop_);
  if (previous_stop_.sa_handler == SIG_IGN) return;
  terminal_ = &terminal;
  const struct sigaction stop = recording(record_stop);
  ::sigaction(SIGTSTP, &stop, nullptr);
}

void HostSignals::forget_terminal() {
  if (terminal_ != nullptr) ::sigaction(SIGTSTP, &previous_stop_, nullptr);
  terminal_ = nullptr;
  reads_watched_by_ = nullptr;
  foreground_watched_by_ = nullptr;
}

void HostSignals::stop_if_asked() {
  if (stop_asked_ == 0) return;
  {
    // Held off, so that a signal cannot come between the two and be forgotten in the flag.
    EndingSignalsHeldOff held_off;
    stop_asked_ = 0;
    to_act_on_ = recorded_signal_ != 0;
  }
  if (recorded_signal_ != 0 || terminal_ == nullptr) return;  // the program ends instead
  terminal_->give_back();
  // An ending signal that came while the terminal was given back ends the program instead of
  // letting it stop until someone continues it.
  if (recorded_signal_ != 0) return;
  // SIGTSTP raised again with its own action, let in whatever the mask: the process stops here
  // (unless its group is orphaned, which the system does not stop) until it is continued.
  struct sigaction own {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  struct sigaction caught {};
  ::sigaction(SIGTSTP, &own, &caught);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t mask;
  ::pthread_sigmask(SIG_UNBLOCK, &stop, &mask);
  ::raise(SIGTSTP);
  ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  ::sigaction(SIGTSTP, &caught, nullptr);
  // Continued with an ending signal on its way (the shell's `kill %1` sends SIGTERM, then
  // SIGCONT): the program ends without the terminal.
  if (recorded_signal_ != 0) return;
  terminal_->take_again();
}

void HostSignals::after_read(int fd, std::span<uint8_t> bytes) {
  if (reads_watched_by_ != nullptr) reads_watched_by_->after_read(fd, bytes);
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

bool HostSignals::awaits_foreground() const {
  return foreground_watched_by_ != nullptr && foreground_watched_by_->awaits_foreground();
}

// At most once a tick: a read from a pipe waits here before each of its calls.
void HostSignals::look_for_foreground() {
  if (foreground_look_due()) foreground_watched_by_->take_if_foreground();
}

bool HostSignals::tick_since_foreground_look() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_foreground_look_) return false;
  next_foreground_look_ = now + std::chrono::milliseconds(kTickMs);
  return true;
}

bool HostSignals::wait_until_ready(int fd, short events) {
  for (;;) {
    stop_if_asked();
    look_for_foreground();
    EndingSignalsHeldOff held_off;
    if (any_recorded()) return false;
    if (stop_asked_ != 0) continue;  // asked for since the look above: carried out first
    // A read the terminal holds back is not waited for: a tick passes, and it is looked at again.
    if ((events & POLLIN) != 0 && foreground_watched_by_ != nullptr &&
        foreground_watched_by_->holds_back_reads(fd)) {
      poll_letting_signals_in(nullptr, 0, kTickMs);
      continue;
    }
    pollfd ready{fd, events, 0};
    // Woken each tick while the terminal awaits the foreground, to look whether it has come.
    const int result = poll_letting_signals_in(&ready, 1, awaits_foreground() ? kTickMs : -1);
    // Ready, hung up or failed: the call that follows finds out which.
    if (result > 0 || (result < 0 && errno != EINTR)) return true;
  }
}

bool HostSignals::wait_a_tick() {
  stop_if_asked();
  {
    EndingSignalsHeldOff held_off;
    if (any_recorded()) return false;
    if (stop_asked_ == 0) poll_letting_signals_in(nullptr, 0, kTickMs);
  }
  stop_if_asked();
  look_for_foreground();
  return !any_recorded();
}

EndingSignalsHeldOff::EndingSignalsHeldOff() {
  const sigset_t recorded = recorded_signals();
  ::pthread_sigmask(SIG_BLOCK, &recorded, &previous_);
}

EndingSignalsHeldOff::~EndingSignalsHeldOff() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace uncool::host
