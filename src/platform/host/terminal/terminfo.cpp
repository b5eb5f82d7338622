/*
 * Finds out whether a named terminal can switch to an alternate screen by reading its compiled
 * description from disk. The name is turned into candidate paths under an ordered list of
 * directories, and the first file that yields bytes is parsed for the two sequences. Nothing is
 * kept between calls, so each question searches the disk again.
 */
#include "platform/host/terminal/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

namespace {

constexpr uint16_t kLegacyMagic = 0432;     // numbers of 16 bits
constexpr uint16_t kExtendedMagic = 01036;  // numbers of 32 bits
constexpr size_t kHeaderBytes = 12;
// Indexes of the two sequences among the standard string capabilities.
constexpr size_t kEnterAlternateIndex = 28;  // smcup
constexpr size_t kExitAlternateIndex = 40;   // rmcup
// An entry is a few kilobytes; anything far beyond is no entry.
constexpr size_t kLargestEntryBytes = 65536;

const std::array<const char*, 3> kSystemDirectories = {"/etc/terminfo", "/lib/terminfo",
                                                       "/usr/share/terminfo"};

// The caller must make sure that `at + 1` lies inside the span. Bytes 1A 01 give 0x011A, which is
// octal 0432, the legacy magic.
uint16_t little_endian(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::vector<uint8_t> read_entry(const std::string& path) {
  std::vector<uint8_t> entry;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
  // terminal device from becoming the controlling one.
  UniqueFd fd(open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return entry;
  // The one byte beyond the limit tells a file that is too long from one of exactly the largest
  // size.
  entry.resize(kLargestEntryBytes + 1);
  const TransferOutcome got = read_fully(fd.get(), entry);
  // A failed or oversized read ends up empty like a missing file, so the search goes on to the
  // next place.
  entry.resize(got.error_number == 0 && got.bytes <= kLargestEntryBytes ? got.bytes : 0);
  return entry;
}

}  // namespace

std::vector<std::string> terminfo_directories(const TerminfoPlaces& places) {
  std::vector<std::string> directories;
  if (places.terminfo && !places.terminfo->empty()) directories.push_back(*places.terminfo);
  if (places.home && !places.home->empty()) directories.push_back(*places.home + "/.terminfo");
  if (places.terminfo_dirs) {
    std::string_view parts = *places.terminfo_dirs;
    for (;;) {
      // For "/a::/b" the parts are "/a", an empty one and "/b"; without a further colon, `substr`
      // takes all that is left.
      const size_t colon = parts.find(':');
      const std::string_view part = parts.substr(0, colon);
      if (part.empty()) {
        directories.insert(directories.end(), kSystemDirectories.begin(), kSystemDirectories.end());
      } else {
        directories.emplace_back(part);
      }
      if (colon == std::string_view::npos) break;
      parts.remove_prefix(colon + 1);
    }
  }
  directories.insert(directories.end(), kSystemDirectories.begin(), kSystemDirectories.end());
  return directories;
}

bool entry_has_alternate_screen(std::span<const uint8_t> entry) {
  if (entry.size() < kHeaderBytes) return false;
  const uint16_t magic = little_endian(entry, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return false;
  const size_t number_bytes = magic == kExtendedMagic ? 4 : 2;
  const size_t names = little_endian(entry, 2);
  const size_t booleans = little_endian(entry, 4);
  const size_t numbers = little_endian(entry, 6);
  const size_t strings = little_endian(entry, 8);
  const size_t table_bytes = little_endian(entry, 10);
  size_t offsets = kHeaderBytes + names + booleans;
  // With 20 bytes of names and 3 booleans the sum is 12 + 20 + 3 = 35, so one padding byte moves
  // the numbers to 36.
  offsets += offsets % 2;  // the numbers start on an even byte
  offsets += numbers * number_bytes;
  const size_t table = offsets + strings * 2;
  // The string offsets lie before the table, so this one check bounds the reads of both in
  // `present`.
  if (table + table_bytes > entry.size()) return false;
  auto present = [&](size_t index) {
    // An entry may hold fewer strings than the standard list; those past its end count as absent.
    if (index >= strings) return false;
    const uint16_t offset = little_endian(entry, offsets + index * 2);
    // 0xFFFF absent, 0xFFFE cancelled: both beyond any table.
    return offset < table_bytes && entry[table + offset] != 0;
  };
  return present(kEnterAlternateIndex) && present(kExitAlternateIndex);
}

bool has_alternate_screen(std::string_view term, const TerminfoPlaces& places) {
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") {
    return false;
  }
  const std::string name(term);
  char hex_directory[3];
  // "xterm" is looked for as x/xterm and then 78/xterm. The cast keeps a byte above 0x7F at two
  // digits where char is signed.
  std::snprintf(hex_directory, sizeof hex_directory, "%02x", static_cast<unsigned char>(name[0]));
  for (const std::string& directory : terminfo_directories(places)) {
    // Two layouts: by the name's first character, or by its code in hexadecimal.
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex_directory)}) {
      const std::vector<uint8_t> entry = read_entry(directory + "/" + sub + "/" + name);
      if (!entry.empty()) return entry_has_alternate_screen(entry);
    }
  }
  return false;
}

}  // namespace uncool::host
