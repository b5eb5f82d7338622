#pragma once

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/dos_process.h"
#include "platform/host/process/reads_watcher.h"
#include "platform/host/process/waits.h"
#include "platform/host/terminal/held_terminal.h"

namespace uncool::host {

// The signals that end the program on the host: SIGINT (a terminal has no Ctrl+Break, so its
// Ctrl-C is the DOS Ctrl-C that the frame hands on and the system acts on), SIGTERM, SIGHUP and
// SIGQUIT (Ctrl-\), which ends the program in order like the others rather than leaving its
// accepted bytes unwritten and its terminal unrestored. While this exists each is caught and only
// recorded; the host ends the program on it at its next service call, or at once while it waits
// for a key, on a serial port or in a file call (`end_program_on_signal`, the HostWaits). An
// ending signal that was ignored when the process started stays ignored; the rest keep their
// defaults. SIGPIPE is ignored, so that a write to a pipe whose reader has gone fails like any
// other write, and so is SIGXFSZ, so that a write beyond the process's file size limit takes
// fewer bytes, as on a full disk. Destroying it puts every disposition back, except that once an
// ending signal has been recorded the ending signals stay caught: the process is about to end by
// the first one (`die_by_signal`), and a second one arriving before then must not end it by
// another.
// On a terminal the program holds, SIGTSTP (Ctrl-Z) is caught too and only recorded, and the
// stop is carried out at the same points and in the same waits (`stop_if_asked`): the terminal
// given back, the process stopped, the terminal taken again once it goes on.
class HostSignals final : public HostWaits {
 public:
  // The signals that end the program.
  static constexpr std::array<int, 4> kEnding = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

  HostSignals();
  ~HostSignals() override;
  HostSignals(const HostSignals&) = delete;
  HostSignals& operator=(const HostSignals&) = delete;

  // The first ending signal recorded, 0 for none.
  int recorded() const;
  // Whether one has been recorded: cheap enough to ask at every file service call.
  static bool any_recorded() { return recorded_signal_ != 0; }
  // Whether there is anything to act on: an ending signal or a stop asked for. As cheap.
  static bool any_to_act_on() { return to_act_on_ != 0; }

  // SIGTSTP caught from here on, unless it was ignored when the process started; a stop gives
  // `terminal` back while the process is stopped.
  void catch_stops(HeldTerminal& terminal);
  // When a stop has been asked for and no ending signal has come: gives the terminal back, stops
  // the process as SIGTSTP's own action does (so that the shell sees the job stopped by it) and,
  // once it is continued, takes the terminal again.
  void stop_if_asked();
  // When a signal has been recorded and not yet acted on, and the program has put its own code
  // at the terminate address: enters it with 128 plus the signal's number in AL. That is the
  // frame's end, which does not return. Acts once: the end's own service calls go on.
  void end_program_on_signal(platform::DosProcess& process);
  // The process's exit status for a program that ended with `program_status`: 128 plus the
  // signal's number once one has been recorded, also when it came too late to end the program.
  int exit_status(int program_status) const;

  // The host's waits in its file calls: each ends at once on an ending signal, one that came
  // before it included, and then says to give up.
  bool wait_until_ready(int fd, short events) override;
  bool wait_a_tick() override;
  bool ending() const override { return any_recorded(); }
  // Passed on to the watcher given to `watch_reads`.
  void after_read(int fd, std::span<uint8_t> bytes) override;
  // What each read through these waits brings is shown to `watcher` from here on.
  void watch_reads(ReadsWatcher& watcher) { reads_watched_by_ = &watcher; }
  // From here on, while `terminal` awaits the foreground, the waits wake each tick to let it take
  // itself, and `foreground_look_due` says when a tick has passed since it was last looked at;
  // a read that it holds back (`holds_back_reads`) waits a tick at a time instead of being made.
  void watch_foreground(HeldTerminal& terminal) { foreground_watched_by_ = &terminal; }
  // The terminal given to the three above is gone: SIGTSTP has its disposition back, and
  // nothing is shown to the terminal or looked at for it from here on.
  void forget_terminal();
  // Whether the watched terminal awaits the foreground and has not been looked at for a tick:
  // cheap enough to ask at every file service call.
  bool foreground_look_due() {
    return foreground_watched_by_ != nullptr && foreground_watched_by_->awaits_foreground() &&
           tick_since_foreground_look();
  }

 private:
  // Those ignored whatever they were.
  static constexpr std::array<int, 2> kIgnored = {SIGPIPE, SIGXFSZ};
  // The ending signals, then the ignored ones.
  static constexpr std::array<int, kEnding.size() + kIgnored.size()> kHandled = [] {
    std::array<int, kEnding.size() + kIgnored.size()> handled{};
    std::copy(kIgnored.begin(), kIgnored.end(),
              std::copy(kEnding.begin(), kEnding.end(), handled.begin()));
    return handled;
  }();
  // The one thing the signal handler may touch: the first ending signal that arrived.
  static inline volatile sig_atomic_t recorded_signal_ = 0;
  // And whether a stop has been asked for since the last one was carried out.
  static inline volatile sig_atomic_t stop_asked_ = 0;
  // Either of the two, in one flag: the file services look at it on every read and write.
  static inline volatile sig_atomic_t to_act_on_ = 0;
  static void record_signal(int signal_number);
  static void record_stop(int signal_number);
  std::array<struct sigaction, kHandled.size()> previous_{};
  bool acted_ = false;
  HeldTerminal* terminal_ = nullptr;  // while SIGTSTP is caught
  ReadsWatcher* reads_watched_by_ = nullptr;
  HeldTerminal* foreground_watched_by_ = nullptr;
  std::chrono::steady_clock::time_point next_foreground_look_{};
  bool awaits_foreground() const;
  bool tick_since_foreground_look();
  void look_for_foreground();
  struct sigaction previous_stop_ {};
};

// Holds the ending signals and SIGTSTP off for its life, so that a check for them and the wait
// after it cannot miss one that comes in between: the wait lets them in
// (`poll_letting_signals_in`).
class EndingSignalsHeldOff {
 public:
  EndingSignalsHeldOff();
  ~EndingSignalsHeldOff();
  EndingSignalsHeldOff(const EndingSignalsHeldOff&) = delete;
  EndingSignalsHeldOff& operator=(const EndingSignalsHeldOff&) = delete;

 private:
  sigset_t previous_;
};

// poll(2) during which the ending signals and SIGTSTP are let in, whatever the thread's mask: one
// held off before it, or arriving during it, ends the wait at once (-1, EINTR).
int poll_letting_signals_in(pollfd* fds, nfds_t count, int timeout_ms);

}  // namespace uncool::host
