// The DOS file services behave alike on the simulated PC and on the host: one table of cases
// runs against both.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "platform/host/files/dos_files.h"
#include "platform/sim/machine.h"
#include "platform/sim/scenario.h"
#include "support/host_test_files.h"

namespace uncool {
namespace {

using platform::DosAccess;
using platform::DosFileServices;
using platform::DosHandle;
using platform::SeekMethod;

// One implementation with a disk holding the file "TABLE" = "ab\r\ncd\r\n" and the empty
// directory "SUB".
class Backend {
 public:
  virtual ~Backend() = default;
  virtual DosFileServices& files() = 0;
  // A DOS name for a file of the test's disk.
  virtual std::string name(const std::string& relative) const = 0;
  virtual std::string content(const std::string& relative) const = 0;
};

class SimBackend final : public Backend {
 public:
  SimBackend() : machine_(scenario()) {}
  DosFileServices& files() override { return machine_.machine().files; }
  std::string name(const std::string& relative) const override { return relative; }
  std::string content(const std::string& relative) const override {
    return machine_.disk().content(relative);
  }

 private:
  static sim::Scenario scenario() {
    sim::Scenario s;
    s.files.emplace_back("TABLE", "ab\r\ncd\r\n");
    s.files.emplace_back("SUB\\", "");
    return s;
  }
  sim::SimMachine machine_;
};

// The host's files in a fresh directory that is the working directory, so the same relative DOS
// names reach both machines.
class HostBackend final : public Backend {
 public:
  HostBackend() : files_(vectors_), working_(directory_.path()) {
    host::testing::make_directory(directory_ / "sub");
    host::testing::write_file(directory_ / "table", "ab\r\ncd\r\n");
  }
  DosFileServices& files() override { return files_; }
  std::string name(const std::string& relative) const override { return relative; }
  std::string content(const std::string& relative) const override {
    std::string lower = relative;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host::testing::read_file(directory_ / lower);
  }

 private:
  platform::InterruptVectors vectors_;
  host::HostDosFiles files_;
  host::testing::TemporaryDirectory directory_;
  host::testing::WorkingDirectory working_;
};

struct Case {
  const char* name;
  std::function<void(Backend&)> check;
};

DosHandle must_open(Backend& b, const std::string& file, DosAccess access) {
  auto opened = b.files().open_file(b.name(file), access);
  EXPECT_FALSE(opened.failed) << file << " error " << opened.error_code;
  return opened.value;
}

std::span<const uint8_t> bytes(const std::string& text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

const Case kCases[] = {
    {"missing_file_is_code_2",
     [](Backend& b) {
       auto opened = b.files().open_file(b.name("NONE"), DosAccess::kRead);
       EXPECT_TRUE(opened.failed);
       EXPECT_EQ(opened.error_code, 2);
     }},
    {"missing_directory_is_code_3",
     [](Backend& b) {
       auto opened = b.files().open_file(b.name("NODIR/NONE"), DosAccess::kRead);
       EXPECT_TRUE(opened.failed);
       EXPECT_EQ(opened.error_code, 3);
     }},
    {"no_such_drive_is_code_3",
     [](Backend& b) {
       for (const char* name : {"Q:TABLE", "1:TABLE"}) {
         auto opened = b.files().open_file(name, DosAccess::kRead);
         EXPECT_TRUE(opened.failed) << name;
         EXPECT_EQ(opened.error_code, 3) << name;
         auto created = b.files().create_file(name);
         EXPECT_TRUE(created.failed) << name;
         EXPECT_EQ(created.error_code, 3) << name << " on create";
       }
     }},
    {"directory_as_a_file_is_code_5",
     [](Backend& b) {
       auto opened = b.files().open_file(b.name("SUB"), DosAccess::kRead);
       EXPECT_TRUE(opened.failed);
       EXPECT_EQ(opened.error_code, 5);
     }},
    {"length_from_the_end_then_reads_in_blocks",
     [](Backend& b) {
       DosHandle h = must_open(b, "TABLE", DosAccess::kRead);
       EXPECT_EQ(b.files().move_file_pointer(h, 0, SeekMethod::kFromEnd).value, 8u);
       EXPECT_EQ(b.files().move_file_pointer(h, 0, SeekMethod::kFromStart).value, 0u);
       uint8_t buffer[5];
       EXPECT_EQ(b.files().read_file(h, buffer).value, 5);
       EXPECT_EQ(b.files().read_file(h, buffer).value, 3);
       EXPECT_EQ(b.files().read_file(h, buffer).value, 0);
       EXPECT_FALSE(b.files().close_file(h).failed);
     }},
    {"create_empties_and_writes_exactly",
     [](Backend& b) {
       auto created = b.files().create_file(b.name("TABLE"));
       ASSERT_FALSE(created.failed);
       EXPECT_EQ(b.content("TABLE"), "");
       EXPECT_EQ(b.files().write_file(created.value, bytes(std::string("ba\r\n\x1A", 5))).value, 5);
       EXPECT_FALSE(b.files().close_file(created.value).failed);
       EXPECT_EQ(b.content("TABLE"), std::string("ba\r\n\x1A", 5));
     }},
    {"write_of_nothing_cuts_at_the_position",
     [](Backend& b) {
       DosHandle h = must_open(b, "TABLE", DosAccess::kReadWrite);
       EXPECT_EQ(b.files().move_file_pointer(h, 3, SeekMethod::kFromStart).value, 3u);
       EXPECT_EQ(b.files().write_file(h, {}).value, 0);
       EXPECT_FALSE(b.files().close_file(h).failed);
       EXPECT_EQ(b.content("TABLE"), "ab\r");
     }},
    {"the_file_being_read_cannot_be_created",
     [](Backend& b) {
       DosHandle h = must_open(b, "TABLE", DosAccess::kRead);
       auto created = b.files().create_file(b.name("TABLE"));
       EXPECT_TRUE(created.failed);
       EXPECT_EQ(created.error_code, 5);
       EXPECT_EQ(b.content("TABLE"), "ab\r\ncd\r\n");
       b.files().close_file(h);
     }},
    {"a_move_before_the_start_or_beyond_32_bits_wraps",
     [](Backend& b) {
       DosHandle h = must_open(b, "TABLE", DosAccess::kRead);
       EXPECT_EQ(b.files().move_file_pointer(h, -9, SeekMethod::kFromEnd).value, 0xFFFFFFFFu);
       EXPECT_EQ(b.files().move_file_pointer(h, 2, SeekMethod::kFromCurrent).value, 1u);
       EXPECT_EQ(b.files().move_file_pointer(h, -2, SeekMethod::kFromCurrent).value, 0xFFFFFFFFu);
       EXPECT_EQ(b.files().move_file_pointer(h, 3, SeekMethod::kFromStart).value, 3u);
       EXPECT_FALSE(b.files().close_file(h).failed);
     }},
    {"reading_for_writing_and_writing_for_reading_are_code_5",
     [](Backend& b) {
       DosHandle written = must_open(b, "TABLE", DosAccess::kWrite);
       uint8_t buffer[4];
       auto got = b.files().read_file(written, buffer);
       EXPECT_TRUE(got.failed);
       EXPECT_EQ(got.error_code, 5);
       DosHandle read = must_open(b, "TABLE", DosAccess::kRead);
       for (const std::string text : {"x", ""}) {
         auto put = b.files().write_file(read, bytes(text));
         EXPECT_TRUE(put.failed) << "write of " << text.size();
         EXPECT_EQ(put.error_code, 5) << "write of " << text.size();
       }
       EXPECT_FALSE(b.files().close_file(read).failed);
       EXPECT_FALSE(b.files().close_file(written).failed);
       EXPECT_EQ(b.content("TABLE"), "ab\r\ncd\r\n");
     }},
    {"closed_handle_is_refused",
     [](Backend& b) {
       DosHandle h = must_open(b, "TABLE", DosAccess::kRead);
       EXPECT_FALSE(b.files().close_file(h).failed);
       EXPECT_TRUE(b.files().close_file(h).failed);
     }},
};

TEST(DosFilesConformance, SimulatedAndHostAgree) {
  for (const Case& c : kCases) {
    for (bool on_host : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (on_host ? " on the host" : " on the simulated PC"));
      std::unique_ptr<Backend> backend;
      if (on_host) {
        backend = std::make_unique<HostBackend>();
      } else {
        backend = std::make_unique<SimBackend>();
      }
      c.check(*backend);
    }
  }
}

}  // namespace
}  // namespace uncool
