/*
 * Blocks directly in poll or nanosleep and answers true whatever those calls return.
 */
#include "platform/host/process/waits.h"

#include <time.h>

namespace uncool::host {

bool PlainWaits::wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  ::poll(&ready, 1, -1);
  return true;
}

bool PlainWaits::wait_a_tick() {
  // 55 ms becomes 55,000,000 ns, under tv_nsec's one-second limit.
  const timespec tick{0, kTickMs * 1'000'000L};
  ::nanosleep(&tick, nullptr);
  return true;
}

}  // namespace uncool::host
