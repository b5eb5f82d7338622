#include "platform/host/waits.h"

#include <time.h>

namespace uncool::host {

bool PlainWaits::wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  ::poll(&ready, 1, -1);
  return true;
}

bool PlainWaits::wait_a_tick() {
  const timespec tick{0, 55'000'000};
  ::nanosleep(&tick, nullptr);
  return true;
}

}  // namespace uncool::host
