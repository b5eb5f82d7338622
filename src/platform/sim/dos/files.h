#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/interrupt_vectors.h"
#include "platform/sim/dos/break_check.h"
#include "platform/sim/dos/call_log.h"
#include "platform/sim/dos/device.h"
#include "platform/sim/dos/devices.h"
#include "platform/sim/dos/disk.h"
#include "platform/sim/scenario.h"

namespace uncool::sim {

// The DOS file services by handle over the simulated drives and DOS's own devices, with the
// scenario's faults injected into the nth call of a service and every call logged. A hardware
// failure goes through the critical-error vector (24h) as on DOS: the handler's answer of ignore
// lets the call go on, any other answer fails it with code 83. A name on a diskette drive
// without a diskette raises drive not ready (code 2); ignored, an open then finds no file (2)
// and a create no room (5).
class SimDosFiles final : public platform::DosFileServices {
 public:
  static constexpr platform::DosHandle kFirstHandle = 5;  // 0 to 4 are the standard devices
  static constexpr platform::DosHandle kHandleLimit = 20;

  SimDosFiles(SimDisk& disk, SimDosDevices& devices, const std::vector<Fault>& faults,
              platform::InterruptVectors& vectors, DosCallLog& log);

  platform::DosResult<platform::DosHandle> create_file(std::string_view name) override;
  platform::DosResult<platform::DosHandle> open_file(std::string_view name,
                                                     platform::DosAccess access) override;
  platform::DosResult<uint32_t> move_file_pointer(platform::DosHandle handle, int32_t offset,
                                                  platform::SeekMethod method) override;
  platform::DosResult<uint16_t> read_file(platform::DosHandle handle,
                                          std::span<uint8_t> buffer) override;
  platform::DosResult<uint16_t> write_file(platform::DosHandle handle,
                                           std::span<const uint8_t> bytes) override;
  platform::DosResult<platform::Nothing> close_file(platform::DosHandle handle) override;

  size_t open_handles() const { return handles_.size(); }
  // DOS's Ctrl-C check, made as each call begins; none when unset.
  void set_break_check(DosBreakCheck* check) { break_check_ = check; }

 private:
  struct OpenFile {
    std::string key;
    uint32_t position = 0;
    platform::DosAccess access = platform::DosAccess::kRead;
    // Created on a write-protected disk with the error ignored: it exists only behind its handle.
    bool phantom = false;
    std::optional<DosDevice> device;  // one of DOS's own devices, not a file
  };

  // What happens to one call: faults taken from the scenario and the critical errors raised.
  struct Call {
    std::optional<uint16_t> system;
    std::optional<uint8_t> hardware;
    std::optional<uint32_t> accept;
    std::string note;  // the critical errors, for the log
  };

  Call begin_call(FileService service);
  // Raises 24h with the code, AH and AL as given (the kind of failure and the drive); true when
  // the handler answered ignore.
  bool critical_error(Call& call, uint8_t code, uint16_t ax);
  // A read or write fault of one of DOS's character devices.
  bool device_error(Call& call, uint8_t code, bool writing);
  // Gives the file the lowest free handle and logs the call; fails with no handle left.
  platform::DosResult<platform::DosHandle> open_handle(const std::string& text, const Call& call,
                                                       OpenFile file);
  // A read or write fault on the disk C.
  bool disk_error(Call& call, uint8_t code, bool writing);
  // The drive of the name is not ready; gives the code the call then fails with.
  uint16_t not_ready(Call& call, uint8_t drive, uint16_t ignored_code);
  // A hardware fault of the call goes out first, then a system fault; nothing when neither
  // stops the call, else the code it fails with.
  std::optional<uint16_t> injected_failure(Call& call, bool writing);
  std::optional<platform::DosHandle> free_handle() const;
  void log(std::string text, const Call& call);
  // Logs the call as failed with the code and gives that answer.
  template <class T>
  platform::DosResult<T> refuse(const std::string& text, const Call& call, uint16_t code);

  SimDisk& disk_;
  SimDosDevices& devices_;
  std::vector<Fault> faults_;
  platform::InterruptVectors& vectors_;
  DosCallLog& log_;
  std::map<platform::DosHandle, OpenFile> handles_;
  std::array<int, 6> calls_{};  // per service, so far
  DosBreakCheck* break_check_ = nullptr;
};

}  // namespace uncool::sim
