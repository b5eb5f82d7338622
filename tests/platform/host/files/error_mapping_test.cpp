/*
 * Runs tables of errno values through two mapping functions and compares the HostFailure that
 * comes back. The general mapping also takes the transfer direction and the state of the parent
 * directory; the one for closing takes the direction alone and differs in its answer to a lack of
 * space.
 */
#include "platform/host/files/error_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace uncool::host {
namespace {

using Kind = HostFailure::Kind;

TEST(HostErrorMappingTest, EveryErrnoReachesItsDosAnswer) {
  struct Case {
    const char* name;
    int error_number;
    Transfer transfer;
    ParentDirectory parent;
    // The number is read by the kind: a DOS error code for kDosError and a hardware code for
    // kHardwareError, where 0 is a code too. The rows for fewer bytes and for a retry carry 0
    // because they have no code to give.
    HostFailure expected;
  };
  constexpr auto kRead = Transfer::kReading;
  constexpr auto kWrite = Transfer::kWriting;
  constexpr auto kThere = ParentDirectory::kExists;
  constexpr auto kGone = ParentDirectory::kMissing;
  // ENOENT gives 2 or 3 by the parent, and EIO gives 11 or 10 by the direction. ENOTDIR gives 3
  // even with an existing parent. EBADF represents an errno without an answer of its own and gets
  // 31.
  const Case cases[] = {
      {"missing file in an existing directory", ENOENT, kRead, kThere, {Kind::kDosError, 2}},
      {"missing directory", ENOENT, kRead, kGone, {Kind::kDosError, 3}},
      {"part of the path is a file", ENOTDIR, kRead, kThere, {Kind::kDosError, 3}},
      {"name too long", ENAMETOOLONG, kRead, kThere, {Kind::kDosError, 3}},
      {"symbolic link loop", ELOOP, kRead, kThere, {Kind::kDosError, 3}},
      {"permission", EACCES, kRead, kThere, {Kind::kDosError, 5}},
      {"not permitted", EPERM, kWrite, kThere, {Kind::kDosError, 5}},
      {"program running", ETXTBSY, kWrite, kThere, {Kind::kDosError, 5}},
      {"directory as a file", EISDIR, kWrite, kThere, {Kind::kDosError, 5}},
      {"process out of descriptors", EMFILE, kRead, kThere, {Kind::kDosError, 4}},
      {"system out of descriptors", ENFILE, kRead, kThere, {Kind::kDosError, 4}},
      {"out of memory", ENOMEM, kRead, kThere, {Kind::kDosError, 8}},
      {"read-only file system", EROFS, kWrite, kThere, {Kind::kHardwareError, 0}},
      {"input fault while reading", EIO, kRead, kThere, {Kind::kHardwareError, 11}},
      {"input fault while writing", EIO, kWrite, kThere, {Kind::kHardwareError, 10}},
      {"no such device address", ENXIO, kRead, kThere, {Kind::kHardwareError, 2}},
      {"no such device", ENODEV, kRead, kThere, {Kind::kHardwareError, 2}},
      {"pipe without a reader", EPIPE, kWrite, kThere, {Kind::kHardwareError, 12}},
      {"disk full", ENOSPC, kWrite, kThere, {Kind::kFewerBytesAccepted, 0}},
      {"quota reached", EDQUOT, kWrite, kThere, {Kind::kFewerBytesAccepted, 0}},
      {"interrupted", EINTR, kRead, kThere, {Kind::kRetry, 0}},
      {"anything else", EBADF, kRead, kThere, {Kind::kDosError, 31}},
      {"file size limit reached", EFBIG, kWrite, kThere, {Kind::kFewerBytesAccepted, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_host_error(c.error_number, c.transfer, c.parent), c.expected) << c.name;
  }
}

// At the cut and the close a full disk cannot show as fewer bytes taken: it is a failure of its
// own, not access denied; everything else maps as anywhere.
TEST(HostErrorMappingTest, AFullDiskAtClosingIsReportedAsOne) {
  struct Case {
    const char* name;
    int error_number;
    HostFailure expected;
  };
  // The first three give kFewerBytesAccepted in the general mapping; EACCES gives 5 in both
  // tables.
  const Case cases[] = {
      {"disk full", ENOSPC, {Kind::kDosError, kDosDiskFull}},
      {"quota reached", EDQUOT, {Kind::kDosError, kDosDiskFull}},
      {"file size limit reached", EFBIG, {Kind::kDosError, kDosDiskFull}},
      {"input fault", EIO, {Kind::kHardwareError, 10}},
      {"permission", EACCES, {Kind::kDosError, 5}},
  };
  for (const Case& c : cases) {
    // Writing is passed, so EIO gives 10 here and not the 11 of a read.
    EXPECT_EQ(map_host_error_at_closing(c.error_number, Transfer::kWriting), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace uncool::host
