// Without the checked copies of the C library's calls here: glibc 2.36's checked ppoll, on a
// 32-bit machine built with 64-bit times, passes its 64-bit timeout to the entry that takes a
// 32-bit one, which reads a wait of less than a second as no wait at all, so every tick's wait
// would spin. Nothing in this file has a buffer for the checks to guard.
#undef _FORTIFY_SOURCE

#include "platform/host/process/signals.h"

#include <pthread.h>
#include <time.h>

namespace uncool::host {

int poll_letting_signals_in(pollfd* fds, nfds_t count, int timeout_ms) {
  sigset_t during;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &during);
  for (int signal_number : HostSignals::kEnding) sigdelset(&during, signal_number);
  sigdelset(&during, SIGTSTP);
  timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1'000'000};
  return ::ppoll(fds, count, timeout_ms < 0 ? nullptr : &timeout, &during);
}

}  // namespace uncool::host
