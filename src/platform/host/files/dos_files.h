#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/files/buffered_file.h"
#include "platform/host/files/error_mapping.h"
#include "platform/host/files/host_cause.h"
#include "platform/host/files/pair_watch.h"
#include "platform/host/process/waits.h"
#include "platform/interrupt_vectors.h"

namespace uncool::host {

// The DOS file services on the host's file system. Handles are numbered from 5, as DOS numbers
// them after its five standard ones, and each stands for a host descriptor, with the host's own
// read-ahead and gathered writes below it (BufferedHostFile). A hardware error is delivered
// through vector 24h of the machine's vector table, and the call then fails (code 83).
// No host call is let block: every file is opened without waiting (O_NONBLOCK), and where a
// FIFO, a pipe or a device is not ready the call waits through `waits`, which may make it give
// up (it then fails, with code 31). Without `waits` nothing ends a wait.
class HostDosFiles final : public platform::DosFileServices {
 public:
  // The first handle a program gets.
  static constexpr platform::DosHandle kFirstHandle = 5;

  // `opened_name_spelling`: a name as the user typed it, the table's on the command line. The
  // program upper-cases the names it opens; one that equals this spelling without regard to case
  // is looked up in it first, so that of files differing only in case the one named wins.
  explicit HostDosFiles(platform::InterruptVectors& vectors, HostWaits* waits = nullptr,
                        std::string opened_name_spelling = {});

  // From now on the name `name`, as the program hands it, opened for reading, is standard input
  // (descriptor 0 as the caller handed it) rather than a file of that name.
  void read_standard_input_as(std::string name) { standard_input_name_ = std::move(name); }

  // A file that cannot be positioned (pipe, FIFO, terminal) opened for reading is copied in full
  // into an unnamed temporary file first, so it can be measured and read like a disk file.
  platform::DosResult<platform::DosHandle> open_file(std::string_view name,
                                                     platform::DosAccess access) override;
  // Refuses (5) a file that is open under another handle, leaving it untouched: emptying it
  // would destroy what is still to be read from it.
  platform::DosResult<platform::DosHandle> create_file(std::string_view name) override;
  // Positions are 32-bit, kept as DOS keeps them: a move from the current position or from the
  // end that goes before the start or beyond 4 GiB - 1 wraps around. Only a file longer than
  // 4 GiB - 1 has an end no position can say (code 31).
  platform::DosResult<uint32_t> move_file_pointer(platform::DosHandle handle, int32_t offset,
                                                  platform::SeekMethod method) override;
  platform::DosResult<uint16_t> read_file(platform::DosHandle handle,
                                          std::span<uint8_t> buffer) override;
  // A full disk or quota makes the write accept fewer bytes, reported as success; it is found at
  // the write that does not fit, even though accepted bytes may still be on their way.
  platform::DosResult<uint16_t> write_file(platform::DosHandle handle,
                                           std::span<const uint8_t> bytes) override;
  platform::DosResult<platform::Nothing> close_file(platform::DosHandle handle) override;

  // What the line feeds read from the files opened only for reading (the table) did, where it
  // matters: line feeds the reader takes as part of a line, as it skips only those after a line's
  // CR, alone (no CR came at all) or before the CRs (LF CR line ends) while nothing was written.
  // A terminal's bytes are not looked at; a stream's are those of its copy.
  enum class LineFeeds : uint8_t { kAsExpected, kAlone, kBeforeCarriageReturns };
  LineFeeds line_feeds_read() const {
    if (!read_line_feed_in_a_line_) return LineFeeds::kAsExpected;
    if (!read_carriage_return_) return LineFeeds::kAlone;
    return pairs_.pairs_written() != 0 ? LineFeeds::kAsExpected
                                       : LineFeeds::kBeforeCarriageReturns;
  }

  // The pairs written to the files created (the output) as far as they reached the host, with
  // the lines they came from where they collide: the file opened only for reading (the table)
  // that was closed first is read again for them, at the first call.
  const PairWatch& pair_watch();

  // What the host met in the calls that failed, beside the DOS codes they answered.
  std::span<const HostCause> causes_met() const { return causes_.all(); }

 private:
  struct OpenFile {
    BufferedHostFile file;
    dev_t device = 0;  // of the file named, not of a temporary copy
    ino_t inode = 0;
    Transfer close_transfer = Transfer::kReading;  // what a fault at closing counts as
    // A read through a handle opened only for writing, or a write through one opened only for
    // reading, is refused (5) before it reaches the descriptor, as DOS refuses it.
    platform::DosAccess access = platform::DosAccess::kReadWrite;
    // Opened only for reading and no terminal: its bytes are looked at for line feeds in a line
    // until one is found, or a CR has come and something has been written.
    bool watches_line_ends = false;
  };

  // The file of the handle read last and the one written last: nearly every call is for one of
  // them, and a conversion goes back and forth between the two. Forgotten at every close.
  struct RecentFile {
    platform::DosHandle handle = 0;
    OpenFile* file = nullptr;
  };

  enum class Position { kFromTheStart, kWhereItStands };

  platform::DosResult<platform::DosHandle> open_standard_input();
  // Makes a handle of an opened descriptor: a directory refused, a stream or a file read from
  // where its offset stands copied first.
  platform::DosResult<platform::DosHandle> add_opened(UniqueFd fd, platform::DosAccess access,
                                                      Position position);
  OpenFile* find(platform::DosHandle handle, RecentFile& recent);
  // Kept out of line, so that the common cases of read_file and write_file stay a few
  // instructions.
  [[gnu::noinline]] platform::DosResult<uint16_t> read_file_otherwise(platform::DosHandle handle,
                                                                      std::span<uint8_t> buffer);
  [[gnu::noinline]] platform::DosResult<uint16_t> write_file_otherwise(
      platform::DosHandle handle, std::span<const uint8_t> bytes);
  bool is_open(dev_t device, ino_t inode) const;
  void note_line_ends(OpenFile& file, std::span<const uint8_t> bytes);
  int open_without_blocking(const std::string& path, int flags, mode_t mode = 0);
  platform::DosResult<platform::DosHandle> add(OpenFile file);

  // A failed call's answer: a hardware error goes to the critical-error interrupt first.
  template <class T>
  platform::DosResult<T> fail(const HostFailure& failure, Transfer transfer);
  // A refusal of the services' own, with the cause it stands for.
  template <class T>
  platform::DosResult<T> refuse(uint16_t code, HostCause cause);
  template <class T>
  platform::DosResult<T> fail_with_errno(int error_number, Transfer transfer,
                                         ParentDirectory parent = ParentDirectory::kExists);

  platform::InterruptVectors& vectors_;
  std::string opened_name_spelling_;
  std::string standard_input_name_;
  PlainWaits plain_waits_;
  HostWaits& waits_;
  std::map<platform::DosHandle, OpenFile> files_;
  // The file of the handle read last and the one written last.
  RecentFile last_read_;
  RecentFile last_written_;
  bool read_carriage_return_ = false;
  bool read_line_feed_in_a_line_ = false;
  bool wrote_ = false;  // a write to a file opened for writing was asked for
  bool after_line_end_ = false;  // the last byte looked at was a CR or a line feed after one
  CausesMet causes_;
  PairWatch pairs_;
  UniqueFd table_kept_;  // the table, once closed, where pairs collide
};

}  // namespace uncool::host
