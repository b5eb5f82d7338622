#include "platform/host/process/death_by_signal.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

namespace uncool::host {

void die_by_signal(int signal_number) {
  if (signal_number == SIGQUIT) {
    // A core file's size limit of 0 writes none; the soft limit may always be lowered.
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) == 0) {
      core.rlim_cur = 0;
      ::setrlimit(RLIMIT_CORE, &core);
    }
  }
  struct sigaction own {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  ::sigaction(signal_number, &own, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
}

}  // namespace uncool::host
