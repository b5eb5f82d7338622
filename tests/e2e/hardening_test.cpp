// Both programs are linked as distributions link theirs: their relocations done at start
// (BIND_NOW) and made read-only after (a GNU_RELRO segment), the default static build of uncool
// as well as the package's.

#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace uncool {
namespace {

// Reads each program's ELF headers straight from its file, without running it, into flags that
// start false, so a segment or dynamic entry that isn't found fails the test under that program's
// path.
struct Hardening {
  bool read = false;
  bool read_only_relocations = false;
  bool bind_now = false;
};

Hardening hardening_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Hardening found;
  ElfW(Ehdr) header;
  // A file that cannot be opened gives an empty image and returns here, with read still false.
  if (image.size() < sizeof header) return found;
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return found;
  found.read = true;
  for (size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    const size_t at = header.e_phoff + i * header.e_phentsize;
    if (at + sizeof segment > image.size()) break;
    // Copied out rather than cast in place, since an offset into the string need not be aligned
    // for the type.
    std::memcpy(&segment, image.data() + at, sizeof segment);
    if (segment.p_type == PT_GNU_RELRO) found.read_only_relocations = true;
    if (segment.p_type != PT_DYNAMIC) continue;
    for (size_t off = segment.p_offset;
         off + sizeof(ElfW(Dyn)) <= image.size() && off < segment.p_offset + segment.p_filesz;
         off += sizeof(ElfW(Dyn))) {
      ElfW(Dyn) entry;
      std::memcpy(&entry, image.data() + off, sizeof entry);
      // DT_NULL ends the dynamic array, even where the segment has room after it.
      if (entry.d_tag == DT_NULL) break;
      // Immediate binding may be recorded in DT_FLAGS or DT_FLAGS_1; either one is enough.
      if (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW)) found.bind_now = true;
      if (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NOW)) found.bind_now = true;
    }
  }
  return found;
}

TEST(HardeningTest, BothProgramsBindNowAndMakeTheirRelocationsReadOnly) {
  for (const std::string program : {UNCOOL_BINARY, UNCOOL_PC_BINARY}) {
    const Hardening found = hardening_of(program);
    // Stops here, so that an unreadable file is not reported as one lacking both properties.
    ASSERT_TRUE(found.read) << program;
    EXPECT_TRUE(found.bind_now) << program;
    EXPECT_TRUE(found.read_only_relocations) << program;
  }
}

}  // namespace
}  // namespace uncool
