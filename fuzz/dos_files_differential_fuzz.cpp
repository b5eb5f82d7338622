// A sequence of DOS file calls, decoded from the input, made on the host's file services (in a
// temporary directory of their own) and on the simulated DOS's: every answer is the same
// (success, DOS code, handle, count, bytes read, position), and at the end, with every handle
// closed, so is every file's content.
//
// Both disks start with the file "TABLE" = "ab\r\ncd\r\n", "MIXED.TXT" (on the host "Mixed.Txt",
// a name in another case), the directory "SUB" holding "INNER.DAT". The names the calls use are
// all names DOS keeps as given (8.3, upper case, as the system hands them over): a longer name is
// cut to 8.3 by DOS and kept whole by the host, which is no fault of either.
//
// The input, one call after another; a call cut short by the end of the input is not made:
//   0 open    name, access (0 read, 1 write, 2 both; taken modulo 3)
//   1 create  name
//   2 read    handle, count (2 bytes, low first)
//   3 write   handle, count (2 bytes, low first), n, n bytes repeated to the count (none: "x")
//   4 seek    origin (0 start, 1 current, 2 end; modulo 3), handle, offset (4 bytes, low first)
//   5 close   handle
// (the call's byte is taken modulo 6). A name is an index into kNames, modulo its size. A handle
// byte below 0xF0 picks one of the handles given so far (closed ones too), modulo their number;
// from 0xF0 up, or with none given yet, its low 4 bits are the handle number itself.
//
// Where the two may rightly differ the call is left out:
// - an open or create while 15 handles are open: the simulated DOS has 15 for files (FILES=20),
//   the host as many as a 16-bit handle can number;
// - an open of a file that is open already, when either handle can write: the host reads ahead
//   and gathers writes per handle, so one handle sees another's writes only once they have gone
//   out, where DOS's buffers are shared. The system never has one file under two handles (its
//   create refuses a file that is open), and a create of an open file is still made: both
//   refuse it;
// - a write, or a write of nothing that lengthens the file, at a position beyond 1 MiB: the
//   simulated disk holds its files in memory (the fuzzer's memory, not a difference).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz_check.h"
#include "host_directory.h"
#include "platform/dos_files.h"
#include "platform/host/files/dos_files.h"
#include "platform/interrupt_vectors.h"
#include "platform/sim/machine.h"
#include "platform/sim/scenario.h"

namespace uncool {
namespace {

using fuzzing::check;
using platform::DosAccess;
using platform::DosHandle;
using platform::DosResult;
using platform::SeekMethod;

// A name the calls use, and the file it names on both disks (the same for another way to name
// it; a name that names no file has a key of its own).
struct Name {
  const char* dos;
  const char* file;
};

constexpr Name kNames[] = {
    {"TABLE", "TABLE"},
    {"MIXED.TXT", "MIXED.TXT"},
    {"SUB\\INNER.DAT", "SUB\\INNER.DAT"},
    {"NEW.OUT", "NEW.OUT"},
    {"SUB\\NEW", "SUB\\NEW"},
    {"SUB", "SUB"},
    {"NODIR\\NONE", "NODIR\\NONE"},
    {"Q:TABLE", "Q:TABLE"},
    {"C:TABLE", "TABLE"},
    {"SUB/INNER.DAT", "SUB\\INNER.DAT"},
    {"NONE", "NONE"},
    {"SUB\\..\\TABLE", "TABLE"},
    {".\\NEW.OUT", "NEW.OUT"},
    {"1:TABLE", "1:TABLE"},
    {"SUB\\", "SUB"},
    {"NEW.OUT\\X", "NEW.OUT\\X"},
};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

constexpr size_t kSimulatedFileHandles = 15;
constexpr uint32_t kLargestWritePosition = 1u << 20;
constexpr uint8_t kHandleNumberFrom = 0xF0;

const sim::Scenario& starting_disk() {
  static const sim::Scenario scenario = [] {
    sim::Scenario s;
    s.files.emplace_back("TABLE", "ab\r\ncd\r\n");
    s.files.emplace_back("MIXED.TXT", "Mixed\r\n");
    s.files.emplace_back("SUB\\INNER.DAT", std::string("in\x1a", 3));
    return s;
  }();
  return scenario;
}

void make_starting_disk(const fuzzing::HostDirectory& directory) {
  directory.empty();
  directory.write("table", "ab\r\ncd\r\n");
  directory.write("Mixed.Txt", "Mixed\r\n");
  directory.make_directory("sub");
  directory.write("sub/inner.dat", std::string("in\x1a", 3));
}

// The input, taken a byte at a time.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return next_ == size_; }
  std::optional<uint8_t> byte() {
    if (next_ == size_) return std::nullopt;
    return data_[next_++];
  }
  std::optional<uint32_t> little_endian(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const auto b = byte();
      if (!b) return std::nullopt;
      value |= static_cast<uint32_t>(*b) << (8 * i);
    }
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

template <class T>
std::string answer(const DosResult<T>& result) {
  if (result.failed) return "error " + std::to_string(result.error_code);
  if constexpr (std::is_same_v<T, platform::Nothing>) {
    return "done";
  } else {
    return std::to_string(result.value);
  }
}

template <class T>
void check_same(const DosResult<T>& host, const DosResult<T>& simulated, const char* property) {
  bool same = host.failed == simulated.failed && host.error_code == simulated.error_code;
  if constexpr (!std::is_same_v<T, platform::Nothing>) same = same && host.value == simulated.value;
  if (!same) {
    std::fprintf(stderr, "host: %s, simulated: %s\n", answer(host).c_str(),
                 answer(simulated).c_str());
  }
  check(same, property);
}

// Both machines' file services, and what the fuzzer knows of the handles they gave.
class BothMachines {
 public:
  explicit BothMachines(const fuzzing::HostDirectory& directory)
      : simulated_(starting_disk()), host_(vectors_), inside_(directory) {}

  void open(const Name& name, DosAccess access) {
    if (open_.size() >= kSimulatedFileHandles) return;
    const bool writes = access != DosAccess::kRead;
    for (const auto& [handle, file] : open_) {
      if (file.name == name.file && (writes || file.writes)) return;
    }
    note_handle(host_.open_file(name.dos, access), sim().open_file(name.dos, access),
                {name.file, writes}, "open answers alike");
  }
  void create(const Name& name) {
    if (open_.size() >= kSimulatedFileHandles) return;
    note_handle(host_.create_file(name.dos), sim().create_file(name.dos), {name.file, true},
                "create answers alike");
  }
  void read(DosHandle handle, uint16_t count) {
    std::vector<uint8_t> on_host(count), on_sim(count);
    const auto host = host_.read_file(handle, on_host);
    const auto simulated = sim().read_file(handle, on_sim);
    check_same(host, simulated, "read answers alike");
    if (host.failed) return;
    check(std::equal(on_host.begin(), on_host.begin() + host.value, on_sim.begin()),
          "read gives the same bytes");
    advance(handle, host.value);
  }
  void write(DosHandle handle, const std::vector<uint8_t>& bytes) {
    const auto position = positions_.find(handle);
    if (position != positions_.end() && position->second + bytes.size() > kLargestWritePosition) {
      return;
    }
    const auto host = host_.write_file(handle, bytes);
    const auto simulated = sim().write_file(handle, bytes);
    check_same(host, simulated, "write answers alike");
    if (!host.failed) advance(handle, host.value);
  }
  void seek(DosHandle handle, int32_t offset, SeekMethod method) {
    const auto host = host_.move_file_pointer(handle, offset, method);
    const auto simulated = sim().move_file_pointer(handle, offset, method);
    check_same(host, simulated, "seek answers alike");
    if (!host.failed) positions_[handle] = host.value;
  }
  void close(DosHandle handle) {
    check_same(host_.close_file(handle), sim().close_file(handle), "close answers alike");
    open_.erase(handle);
    positions_.erase(handle);
  }

  // Every handle closed, the files on both disks.
  void check_files(const fuzzing::HostDirectory& directory) {
    while (!open_.empty()) close(open_.begin()->first);
    check(directory.files_by_dos_key() == simulated_.disk().files(),
          "both disks hold the same files with the same bytes");
  }

  // The handle the byte names (see the top of the file).
  DosHandle handle(uint8_t picked) const {
    if (given_.empty() || picked >= kHandleNumberFrom) return picked & 0x0F;
    return given_[picked % given_.size()];
  }

 private:
  platform::DosFileServices& sim() { return simulated_.machine().files; }

  struct OpenFile {
    std::string name;  // the file's key
    bool writes = false;
  };

  void note_handle(const DosResult<DosHandle>& host, const DosResult<DosHandle>& simulated,
                   const OpenFile& file, const char* property) {
    check_same(host, simulated, property);
    if (host.failed) return;
    given_.push_back(host.value);
    open_[host.value] = file;
    positions_[host.value] = 0;
  }
  void advance(DosHandle handle, uint16_t count) {
    const auto position = positions_.find(handle);
    if (position != positions_.end()) position->second += count;
  }

  sim::SimMachine simulated_;
  platform::InterruptVectors vectors_;
  host::HostDosFiles host_;
  fuzzing::HostDirectory::Inside inside_;
  std::vector<DosHandle> given_;
  std::map<DosHandle, OpenFile> open_;
  // Where each open handle points, as both machines answered; a write is left out beyond
  // kLargestWritePosition.
  std::map<DosHandle, uint64_t> positions_;
};

void run(Input& input, BothMachines& both) {
  while (!input.empty()) {
    const uint8_t call = *input.byte() % 6;
    switch (call) {
      case 0: {
        const auto name = input.byte();
        const auto access = input.byte();
        if (!name || !access) return;
        both.open(kNames[*name % kNameCount], static_cast<DosAccess>(*access % 3));
        break;
      }
      case 1: {
        const auto name = input.byte();
        if (!name) return;
        both.create(kNames[*name % kNameCount]);
        break;
      }
      case 2: {
        const auto handle = input.byte();
        const auto count = input.little_endian(2);
        if (!handle || !count) return;
        both.read(both.handle(*handle), static_cast<uint16_t>(*count));
        break;
      }
      case 3: {
        const auto handle = input.byte();
        const auto count = input.little_endian(2);
        const auto length = input.byte();
        if (!handle || !count || !length) return;
        std::string pattern;
        for (int i = 0; i < *length; ++i) {
          const auto b = input.byte();
          if (!b) return;
          pattern.push_back(static_cast<char>(*b));
        }
        if (pattern.empty()) pattern = "x";
        std::vector<uint8_t> bytes(*count);
        for (size_t i = 0; i < bytes.size(); ++i) {
          bytes[i] = static_cast<uint8_t>(pattern[i % pattern.size()]);
        }
        both.write(both.handle(*handle), bytes);
        break;
      }
      case 4: {
        const auto method = input.byte();
        const auto handle = input.byte();
        const auto offset = input.little_endian(4);
        if (!method || !handle || !offset) return;
        both.seek(both.handle(*handle), static_cast<int32_t>(*offset),
                  static_cast<SeekMethod>(*method % 3));
        break;
      }
      case 5: {
        const auto handle = input.byte();
        if (!handle) return;
        both.close(both.handle(*handle));
        break;
      }
    }
  }
}

}  // namespace
}  // namespace uncool

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace uncool;
  static const fuzzing::HostDirectory directory;
  make_starting_disk(directory);
  Input input(data, size);
  BothMachines both(directory);
  run(input, both);
  both.check_files(directory);
  return 0;
}
