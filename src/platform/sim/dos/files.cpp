/*
 * Carries out the DOS create, open, seek, read, write and close calls against the simulated disk
 * and character devices. Each call starts with begin_call, which counts it and gathers the faults
 * set for it, then lets injected_failure end it before a name or handle is looked at. The handle
 * table keeps only key, position and access. Content stays in SimDisk, so handles on the same file
 * see each other's changes. Hardware trouble goes through the critical-error interrupt, whose
 * answer decides whether the call carries on. Each finished call, refused or not, leaves one log
 * entry.
 */
#include "platform/sim/dos/files.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace uncool::sim {
namespace {

using platform::DosAccess;
using platform::DosHandle;
using platform::DosResult;
using platform::Nothing;
namespace dos_error = platform::dos_error;

// Critical-error entry: AH says a write or a read, in the directory or the data area, with fail,
// retry and ignore allowed, bit 7 set for a character device; AL the drive (2, C:). The high
// byte of DI is left undefined by DOS.
constexpr uint16_t kCriticalAllowed = 0x3800;
// The area is a two-bit field in bits 1 and 2 of AH, 2 for the directory and 3 for data, so a call
// takes one of these two values. A write to the data area of C: gives 3800h + 0600h + 0100h + 2 =
// 3F02h.
constexpr uint16_t kCriticalDirectoryArea = 0x0400;
constexpr uint16_t kCriticalDataArea = 0x0600;
constexpr uint16_t kCriticalWriteFlag = 0x0100;
constexpr uint16_t kCriticalCharacterDevice = 0x8000;
constexpr uint16_t kDriveC = 0x02;
// Not zero, so a handler that reads all of DI instead of its low byte sees A502h, not 2, for a
// drive that is not ready.
constexpr uint16_t kUndefinedDiHigh = 0xA500;
constexpr uint8_t kAnswerIgnore = 0;
constexpr uint8_t kWriteProtected = 0;
constexpr uint8_t kDriveNotReady = 2;

std::string with_error(std::string text, uint16_t code) {
  return text + " -> error " + std::to_string(code);
}

enum class NameUse : uint8_t { kOpen, kCreate };

// The DOS code for a name that names nothing to work on; a missing file is one only to open.
// DOS's open and create answer a drive that does not exist as a path not found.
std::optional<uint16_t> name_error(SimDisk::Lookup what, NameUse use) {
  switch (what) {
    // The lookup also answers this for a name it cannot parse and for a wildcard name to create,
    // so those end as path not found too.
    case SimDisk::Lookup::kNoPath:
      return dos_error::kPathNotFound;
    case SimDisk::Lookup::kDirectory:
      return dos_error::kAccessDenied;
    case SimDisk::Lookup::kMissing:
      if (use == NameUse::kOpen) return dos_error::kFileNotFound;
      return std::nullopt;
    case SimDisk::Lookup::kFile:
    case SimDisk::Lookup::kDevice:
    // Callers must deal with a drive that is not ready before they ask here, because its code
    // depends on the critical-error answer. Asked first, this function would let the name pass as
    // usable.
    case SimDisk::Lookup::kNotReady:
      return std::nullopt;
  }
  return std::nullopt;
}

const char* method_name(platform::SeekMethod method) {
  switch (method) {
    case platform::SeekMethod::kFromStart:
      return "start";
    case platform::SeekMethod::kFromCurrent:
      return "current";
    case platform::SeekMethod::kFromEnd:
      return "end";
  }
  return "?";
}

}  // namespace

SimDosFiles::SimDosFiles(SimDisk& disk, SimDosDevices& devices, const std::vector<Fault>& faults,
                         platform::InterruptVectors& vectors, DosCallLog& log)
    : disk_(disk), devices_(devices), faults_(faults), vectors_(vectors), log_(log) {}

// Must run once, and first, in each service: a second call would count the service twice and shift
// the faults that follow.
SimDosFiles::Call SimDosFiles::begin_call(FileService service) {
  if (break_check_) break_check_->at_service_call(DosServiceKind::kOther);
  // Counts from 1 for each service, over all handles and including calls that fail. A fault with
  // nth 2 on reads hits the second read of the run, whichever file it is for.
  const int nth = ++calls_[static_cast<size_t>(service)];
  Call call;
  // Does not stop at the first match, so one call can carry a hardware error, a system error and a
  // write limit together. Of two faults of the same kind the later in the list wins.
  for (const auto& fault : faults_) {
    if (fault.service != service || fault.nth != nth) continue;
    switch (fault.kind) {
      case Fault::Kind::kSystem:
        call.system = static_cast<uint16_t>(fault.value);
        break;
      case Fault::Kind::kHardware:
        call.hardware = static_cast<uint8_t>(fault.value);
        break;
      case Fault::Kind::kAccept:
        call.accept = fault.value;
        break;
    }
  }
  return call;
}

// True when the handler chose to ignore the error; the caller then goes on with the call.
bool SimDosFiles::disk_error(Call& call, uint8_t code, bool writing) {
  return critical_error(call, code,
                        static_cast<uint16_t>(kCriticalAllowed | kCriticalDataArea |
                                              (writing ? kCriticalWriteFlag : 0) | kDriveC));
}

// Gives an error code either way, since ignoring the error still leaves no diskette to work on;
// the answer only selects which code. AX is 3C00h for drive A and 3C01h for B, for a create as
// well as an open.
uint16_t SimDosFiles::not_ready(Call& call, uint8_t drive, uint16_t ignored_code) {
  const bool ignored =
      critical_error(call, kDriveNotReady,
                     static_cast<uint16_t>(kCriticalAllowed | kCriticalDirectoryArea | drive));
  return ignored ? ignored_code : dos_error::kFailOnCriticalError;
}

// AX carries the question in and the answer out: the low byte that held the drive is read back as
// the handler's choice, and whatever is not 0 counts as not ignored. The outcome is added to the
// call's note, so it must be settled before the call is logged.
bool SimDosFiles::critical_error(Call& call, uint8_t code, uint16_t ax) {
  platform::InterruptRegisters registers;
  registers.ax = ax;
  registers.di = static_cast<uint16_t>(kUndefinedDiHigh | code);
  vectors_.raise(platform::vector::kCriticalError, registers);
  const auto answer = static_cast<uint8_t>(registers.ax & 0xFF);
  call.note +=
      " (critical error " + std::to_string(code) +
      (answer == kAnswerIgnore ? " ignored)" : " answered " + std::to_string(answer) + ")");
  return answer == kAnswerIgnore;
}

// The hardware error comes first. If it is ignored, a system error set for the same call still
// applies, and with neither the service goes on. The write limit is left to write_file.
std::optional<uint16_t> SimDosFiles::injected_failure(Call& call, bool writing) {
  if (call.hardware && !disk_error(call, *call.hardware, writing)) {
    return dos_error::kFailOnCriticalError;
  }
  return call.system;
}

// Gives the lowest free number, so a closed handle's number is the next one handed out.
// kHandleLimit itself is never used.
std::optional<DosHandle> SimDosFiles::free_handle() const {
  for (DosHandle handle = kFirstHandle; handle < kHandleLimit; ++handle) {
    if (!handles_.contains(handle)) return handle;
  }
  return std::nullopt;
}

// The note goes after the result, as in "read 128 -> 4 (critical error 2 ignored)".
void SimDosFiles::log(std::string text, const Call& call) {
  log_.add(DosCallLog::Kind::kFile, text + call.note);
}

template <class T>
DosResult<T> SimDosFiles::refuse(const std::string& text, const Call& call, uint16_t code) {
  log(with_error(text, code), call);
  return DosResult<T>::failure(code);
}

// Looks for a free handle only after the caller has checked the name, so a missing file is
// reported as missing even when the table is full. Suits opens that change nothing on the disk;
// create_file has to reserve its handle earlier.
DosResult<DosHandle> SimDosFiles::open_handle(const std::string& text, const Call& call,
                                              OpenFile file) {
  const auto handle = free_handle();
  if (!handle) return refuse<DosHandle>(text, call, dos_error::kNoHandleLeft);
  handles_[*handle] = std::move(file);
  log(text, call);
  return DosResult<DosHandle>::success(*handle);
}

// Like disk_error but with no drive or area in AX: B800h for a read, B900h for a write.
bool SimDosFiles::device_error(Call& call, uint8_t code, bool writing) {
  return critical_error(call, code,
                        static_cast<uint16_t>(kCriticalCharacterDevice | kCriticalAllowed |
                                              (writing ? kCriticalWriteFlag : 0)));
}

// All refusals come before the file is emptied, so a create that fails leaves an existing file's
// content as it was.
DosResult<DosHandle> SimDosFiles::create_file(std::string_view name) {
  Call call = begin_call(FileService::kCreate);
  const std::string text = "create " + std::string(name);
  auto fail = [&](uint16_t code) { return refuse<DosHandle>(text, call, code); };
  if (auto code = injected_failure(call, true)) return fail(*code);

  const SimDisk::Found found = disk_.find(name, SimDisk::Purpose::kCreate);
  if (found.what == SimDisk::Lookup::kNotReady) {
    return fail(not_ready(call, found.drive, dos_error::kAccessDenied));
  }
  if (auto code = name_error(found.what, NameUse::kCreate)) return fail(*code);
  // A device skips the read-only, already-open and write-protection checks below, so it can be
  // open under several handles.
  if (found.device) {
    return open_handle(text, call,
                       {found.device->name, 0, DosAccess::kReadWrite, false, found.device});
  }
  if (disk_.read_only(found.key)) return fail(dos_error::kAccessDenied);
  // A file that is open cannot be emptied under its reader: refused as access denied, the same
  // answer the host gives, so that a table named as its own output is kept.
  if (std::any_of(handles_.begin(), handles_.end(), [&](const auto& open) {
        // A phantom handle neither reads nor changes the file its key may name, so it does not
        // block another create of that name.
        return open.second.key == found.key && !open.second.phantom;
      })) {
    return fail(dos_error::kAccessDenied);
  }
  // Must precede create_empty: with a full table the file would otherwise lose its content in a
  // call that reports failure.
  const auto handle = free_handle();
  if (!handle) return fail(dos_error::kNoHandleLeft);

  OpenFile file{found.key, 0, DosAccess::kReadWrite, false, {}};
  if (disk_.write_protected()) {
    if (!disk_error(call, kWriteProtected, true)) return fail(dos_error::kFailOnCriticalError);
    // The program gets a working handle although the disk is unchanged. From here on reads give 0
    // bytes, seeks take the size as 0 and writes do not reach the disk.
    file.phantom = true;
  } else {
    disk_.create_empty(found.key);
  }
  handles_[*handle] = file;
  log(text, call);
  return DosResult<DosHandle>::success(*handle);
}

DosResult<DosHandle> SimDosFiles::open_file(std::string_view name, DosAccess access) {
  Call call = begin_call(FileService::kOpen);
  std::string text = "open " + std::string(name);
  if (access == DosAccess::kWrite) text += " for writing";
  if (access == DosAccess::kReadWrite) text += " for reading and writing";
  auto fail = [&](uint16_t code) { return refuse<DosHandle>(text, call, code); };
  if (auto code = injected_failure(call, false)) return fail(*code);

  const SimDisk::Found found = disk_.find(name, SimDisk::Purpose::kOpen);
  if (found.what == SimDisk::Lookup::kNotReady) {
    return fail(not_ready(call, found.drive, dos_error::kFileNotFound));
  }
  if (auto code = name_error(found.what, NameUse::kOpen)) return fail(*code);
  if (found.device) {
    return open_handle(text, call, {found.device->name, 0, access, false, found.device});
  }
  // Only the read-only attribute is tested here. A write-protected disk still lets a file be
  // opened for writing, and the error comes with the write.
  if (access != DosAccess::kRead && disk_.read_only(found.key)) {
    return fail(dos_error::kAccessDenied);
  }
  // The key can differ from the name asked for: a wildcard name is logged as given, while the
  // handle holds the first matching file.
  return open_handle(text, call, {found.key, 0, access, false, {}});
}

DosResult<uint32_t> SimDosFiles::move_file_pointer(DosHandle handle, int32_t offset,
                                                   platform::SeekMethod method) {
  Call call = begin_call(FileService::kSeek);
  std::string text = std::string("seek ") + method_name(method);
  if (offset != 0) {
    text += ' ';
    text += std::to_string(offset);
  }
  auto fail = [&](uint16_t code) { return refuse<uint32_t>(text, call, code); };
  if (auto code = injected_failure(call, false)) return fail(*code);
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return fail(dos_error::kInvalidHandle);

  OpenFile& file = open->second;
  if (file.device) {
    // A device has no position: every move gives 0.
    log(text + " -> 0", call);
    return DosResult<uint32_t>::success(0);
  }
  // A phantom's key may have no file behind it, and looking up its content would then throw.
  const uint32_t size = file.phantom ? 0 : static_cast<uint32_t>(disk_.content(file.key).size());
  // Stays 0 for a move from the start. In a 100-byte file, -10 from the end gives 90, while -1
  // from the start gives 4294967295. A position past the end is accepted: a read there gives 0
  // bytes, and a write fills the gap with zeros if there is room.
  uint32_t base = 0;
  if (method == platform::SeekMethod::kFromCurrent) base = file.position;
  if (method == platform::SeekMethod::kFromEnd) base = size;
  // DOS keeps the pointer as an unsigned 32-bit number: a pointer before the start wraps.
  file.position = base + static_cast<uint32_t>(offset);
  log(text + " -> " + std::to_string(file.position), call);
  return DosResult<uint32_t>::success(file.position);
}

DosResult<uint16_t> SimDosFiles::read_file(DosHandle handle, std::span<uint8_t> buffer) {
  Call call = begin_call(FileService::kRead);
  const std::string text = "read " + std::to_string(buffer.size());
  auto fail = [&](uint16_t code) { return refuse<uint16_t>(text, call, code); };
  if (auto code = injected_failure(call, false)) return fail(*code);
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return fail(dos_error::kInvalidHandle);
  OpenFile& file = open->second;
  if (file.access == DosAccess::kWrite) return fail(dos_error::kAccessDenied);
  if (file.device) {
    const SimDosDevices::Transfer read = devices_.read(*file.device, buffer);
    // When the error is ignored, the bytes moved before it are still reported as a success.
    if (read.hardware_error && !device_error(call, *read.hardware_error, false)) {
      return fail(dos_error::kFailOnCriticalError);
    }
    log(text + " -> " + std::to_string(read.count), call);
    return DosResult<uint16_t>::success(read.count);
  }

  uint16_t count = 0;
  if (!file.phantom) {
    const Bytes& content = disk_.content(file.key);
    // A seek may have left the position past the end, where the unsigned subtraction below would
    // wrap to a huge count. Count then stays 0, which is how the end of the file is reported.
    if (file.position < content.size()) {
      const size_t available = content.size() - file.position;
      // With 300 bytes in the file, position 256 and a buffer of 128, 44 bytes are left and 44 are
      // read. The 65,535 limit keeps the cast from losing bits.
      count = static_cast<uint16_t>(
          std::min({available, buffer.size(), size_t{std::numeric_limits<uint16_t>::max()}}));
      std::copy_n(content.begin() + static_cast<Bytes::difference_type>(file.position), count,
                  buffer.begin());
    }
  }
  file.position += count;
  log(text + " -> " + std::to_string(count), call);
  return DosResult<uint16_t>::success(count);
}

DosResult<uint16_t> SimDosFiles::write_file(DosHandle handle, std::span<const uint8_t> bytes) {
  Call call = begin_call(FileService::kWrite);
  const std::string text = "write " + std::to_string(bytes.size());
  auto fail = [&](uint16_t code) { return refuse<uint16_t>(text, call, code); };
  if (auto code = injected_failure(call, true)) return fail(*code);
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return fail(dos_error::kInvalidHandle);
  OpenFile& file = open->second;
  if (file.access == DosAccess::kRead) return fail(dos_error::kAccessDenied);

  // Limited before the cast, because 65,536 cast directly would become 0, and a write of 0 bytes
  // cuts the file.
  const auto asked =
      static_cast<uint16_t>(std::min(bytes.size(), size_t{std::numeric_limits<uint16_t>::max()}));
  if (file.device) {
    const SimDosDevices::Transfer written = devices_.write(*file.device, bytes.first(asked));
    if (written.hardware_error && !device_error(call, *written.hardware_error, true)) {
      return fail(dos_error::kFailOnCriticalError);
    }
    log(text + " -> " + std::to_string(written.count), call);
    return DosResult<uint16_t>::success(written.count);
  }
  // Raises the error anew at each write, even if an earlier one was ignored. The position still
  // moves by the full count, in step with what the program is told.
  if (disk_.write_protected() || file.phantom) {
    // The write never reaches the disk; with the error ignored DOS reports it done.
    if (disk_.write_protected() && !disk_error(call, kWriteProtected, true)) {
      return fail(dos_error::kFailOnCriticalError);
    }
    file.position += asked;
    log(text + " -> " + std::to_string(asked), call);
    return DosResult<uint16_t>::success(asked);
  }

  uint32_t written = 0;
  // A write of no bytes sets the file's length to the position: at 40 in a 100-byte file it leaves
  // 40 bytes.
  if (asked == 0) {
    disk_.cut_at(file.key, file.position);
  } else {
    // The limit makes a short write: with accept 10 and 128 bytes asked, at most 10 are written
    // and the call succeeds with that count. A limit of 0 writes nothing but does not cut the
    // file, since the test above looks at the count asked for.
    const uint32_t allowed = call.accept ? std::min<uint32_t>(*call.accept, asked) : asked;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), allowed);
    written = disk_.write_at(file.key, file.position, data);
  }
  file.position += written;
  // A full disk is no error here: the caller learns of it only from a count below the one it asked
  // for.
  log(text + " -> " + std::to_string(written), call);
  return DosResult<uint16_t>::success(static_cast<uint16_t>(written));
}

DosResult<Nothing> SimDosFiles::close_file(DosHandle handle) {
  Call call = begin_call(FileService::kClose);
  const std::string text = "close";
  auto fail = [&](uint16_t code) { return refuse<Nothing>(text, call, code); };
  // An injected failure returns before the handle is erased, so the file stays open and can be
  // closed again.
  if (auto code = injected_failure(call, false)) return fail(*code);
  // The erase both tests the handle and frees it. Nothing needs flushing, as writes go straight
  // into the disk's content.
  if (handles_.erase(handle) == 0) return fail(dos_error::kInvalidHandle);
  log(text, call);
  return DosResult<Nothing>::success({});
}

}  // namespace uncool::sim
