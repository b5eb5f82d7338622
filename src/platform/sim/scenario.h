#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace uncool::sim {

// Strings of bytes are held in std::string: one char per byte, any value.
using Bytes = std::string;

// When a scheduled event happens.
struct EventPoint {
  enum class Kind : uint8_t {
    kStartup,  // the handlers are installed, before the start-up checks
    kPass,     // start-up has cleared the pending break, before the pass's first step
    kRead,     // around the n-th read_line (keys after it returns, faults during it)
    kWait,     // the n-th wait of the keyboard reader, or the n-th tick the machine waits
  };
  Kind kind = Kind::kStartup;
  int n = 0;  // from 1, for kRead and kWait

  bool operator==(const EventPoint&) const = default;
};

enum class Cpu : uint8_t { k8086, k286 };

enum class DisplayAdapter : uint8_t {
  kMda,
  kCga,
  kEgaMono,
  kEgaColour,
  kMcga,
  kVga,
  kHercules,
  kInColor,
};

struct DisplaySetup {
  DisplayAdapter adapter = DisplayAdapter::kVga;
  uint8_t mode = 3;
  uint8_t page = 0;
  uint8_t cursor_row = 0;
  uint8_t cursor_column = 0;
  uint8_t shape_start = 6;
  uint8_t shape_end = 7;
  bool compaq = false;  // "COMPAQ" at F000:FFEA
};

enum class FileService : uint8_t { kOpen, kCreate, kSeek, kRead, kWrite, kClose };

// A failure injected into the nth call of one file service.
struct Fault {
  enum class Kind : uint8_t {
    kSystem,    // the call fails with this DOS error code
    kHardware,  // the critical-error interrupt gets this code; the call then goes on
    kAccept,    // the write accepts at most this many bytes
  };
  FileService service = FileService::kOpen;
  int nth = 1;
  Kind kind = Kind::kSystem;
  uint32_t value = 0;
};

struct KeyPress {
  EventPoint at;
  uint8_t scan = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  uint8_t ascii = 0;  // the character code the BIOS stores with the scan code
  bool caps_lock = false;  // lock states, held in the shift flags with the keys
  bool num_lock = false;
};

struct SerialArrival {
  EventPoint at;  // kWait only
  Bytes bytes;
};

struct SerialSetup {
  bool cts = true;
  bool dsr = true;
  bool dcd = false;
  Bytes receive;  // already received when the port opens
  std::vector<SerialArrival> arrive;
  std::optional<uint32_t> line_error_at;  // index in all bytes received: a framing error
  std::optional<uint32_t> overrun_at;
  std::optional<uint32_t> parity_error_at;
};

enum class NmiKind : uint8_t {
  kZeroDivide,
  kOverflow,
  kInvalidStore,
  kInvalidDivide,
  kOtherFpu,
  kNotFpu,
};

struct NmiEvent {
  EventPoint at;  // kRead only
  NmiKind kind = NmiKind::kZeroDivide;
};

struct TimerSetup {
  uint8_t mode = 3;
  uint32_t divisor = 65536;
};

// The simulated PC of one run. The defaults are a PC/AT under DOS 3.30 with a coprocessor,
// 640 KiB, a VGA colour display in mode 3, COM1 and an empty disk.
struct Scenario {
  uint8_t dos_version = 3;
  uint32_t memory = 655360;  // bytes the program's block can have, from the program segment prefix
  Cpu cpu = Cpu::k286;
  bool fpu = true;
  std::vector<Bytes> environment;
  Bytes tail;
  DisplaySetup display;
  std::vector<Bytes> screen;     // rows of the visible page at start-up, attribute 7
  // DOS names as the scenario spelled them ("A:\T.LTR"; the disk reads each as DOS does) and
  // contents, in the order of the disk's directories; a name ending in "\" is a directory.
  std::vector<std::pair<Bytes, Bytes>> files;
  std::vector<Bytes> read_only;
  bool write_protected = false;
  std::optional<uint32_t> disk_free;  // none: the disk never fills
  std::vector<Fault> faults;
  std::vector<KeyPress> keys;
  std::optional<SerialSetup> com1 = SerialSetup{};
  std::optional<SerialSetup> com2;
  std::vector<NmiEvent> nmi;
  std::optional<EventPoint> divide_error;
  std::optional<EventPoint> overflow_trap;
  bool break_checking = false;  // DOS's BREAK setting: look for a Ctrl-C at every service call
  bool speaker_on = false;      // the speaker sounds when the program starts
  TimerSetup timer;         // timer channel 0 as the program finds it
};

// The largest memory a scenario may give: 65,534 paragraphs, so that asking DOS for 65,535
// always fails as the start-up check expects.
inline constexpr uint32_t kMaxScenarioMemory = 65534u * 16u;
inline constexpr size_t kMaxTailBytes = 126;

}  // namespace uncool::sim
