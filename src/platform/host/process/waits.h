#pragma once

#include <poll.h>

#include <cstdint>
#include <span>

namespace uncool::host {

// A tick of the PC's clock, about 55 ms: how long `wait_a_tick` waits.
inline constexpr int kTickMs = 55;

// How a host call waits when a descriptor it does not let block (O_NONBLOCK) is not ready, or
// when it must try a call again later. Abstract so that the host's files can be tried without the
// host's signals; the real one is HostSignals', whose waits an ending signal ends.
class HostWaits {
 public:
  virtual ~HostWaits() = default;

  // Until `fd` is ready for `events` (POLLIN, POLLOUT), has hung up or has failed. False when the
  // caller is to give up instead: an ending signal was recorded before the wait or during it.
  virtual bool wait_until_ready(int fd, short events) = 0;
  // About a clock tick, before a call that cannot be waited for is tried again; false as above.
  virtual bool wait_a_tick() = 0;
  // Whether an ending signal has come: every wait from now on gives up at once.
  virtual bool ending() const { return false; }
  // Shown what each read that waited here brought, which it may change: a line typed at the
  // terminal is ended as on DOS. Nothing by default.
  virtual void after_read(int fd, std::span<uint8_t> bytes) {
    (void)fd;
    (void)bytes;
  }
};

// Waits that nothing ends, for a host without signals of its own.
class PlainWaits final : public HostWaits {
 public:
  bool wait_until_ready(int fd, short events) override;
  bool wait_a_tick() override;
};

}  // namespace uncool::host
