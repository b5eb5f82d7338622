/*
 * Checks the process services that the host offers in place of DOS: the command tail, the
 * environment block, the memory block, string output and termination. The fixture builds a process
 * from C-style argument and environment arrays that it owns itself, and sends the screen to
 * /dev/null. Tests of the data services compare returned bytes or results directly. The output
 * test instead swaps descriptor 1 for a pipe while the process writes and terminates, then
 * compares what arrived. Since terminating returns to the caller here, a test can go on to inspect
 * the process afterwards.
 */
#include "platform/host/process/dos_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/terminal/bios_video.h"
#include "platform/host/terminal/teletype_screen.h"

namespace uncool::host {
namespace {

std::string text_of(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class HostDosProcessTest : public ::testing::Test {
 protected:
  // The process receives pointers into the fixture's vectors, and a second call replaces their
  // contents, so a test finishes with one process before it makes the next. The environment has no
  // count, so a null pointer is added to mark its end; the arguments are passed with their count.
  HostDosProcess make(std::vector<const char*> arguments, std::vector<const char*> environment) {
    arguments_ = std::move(arguments);
    environment_ = std::move(environment);
    environment_.push_back(nullptr);
    return HostDosProcess(static_cast<int>(arguments_.size()), arguments_.data(),
                          environment_.data(), vectors_, video_);
  }

  std::vector<const char*> arguments_;
  std::vector<const char*> environment_;
  platform::InterruptVectors vectors_;
  // Must stay declared before video_: members are built in declaration order, and video_'s
  // initializer reads this descriptor.
  UniqueFd null_{::open("/dev/null", O_WRONLY | O_CLOEXEC)};
  HostBiosVideo video_{std::make_unique<TeletypeScreen>(null_.get())};
};

TEST_F(HostDosProcessTest, CommandTailIsTheArgumentsJoinedBySingleBlanks) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    std::string tail;
  };
  // Kept in a named string because the table below stores only its c_str() pointer.
  const std::string long_name(300, 'x');
  // The program name never appears in the tail. An empty argument adds no characters but is still
  // followed by the separator, so "" and "x" give " x".
  const Case cases[] = {
      {"no arguments", {"uncool"}, ""},
      {"one argument", {"uncool", "table.ltr"}, "table.ltr"},
      {"words of the command line", {"uncool", "my", "table.ltr"}, "my table.ltr"},
      {"one quoted argument with a blank", {"uncool", "my table.ltr"}, "my table.ltr"},
      {"an empty argument still takes its blank", {"uncool", "", "x"}, " x"},
      {"longer than a DOS tail", {"uncool", long_name.c_str()}, long_name},
  };
  for (const Case& c : cases) {
    HostDosProcess process = make(c.arguments, {});
    EXPECT_EQ(text_of(process.command_tail()), c.tail) << c.name;
  }
}

TEST_F(HostDosProcessTest, EnvironmentBlockKeepsTheOrderAndEndsWithAnEmptyEntry) {
  HostDosProcess with = make({"uncool"}, {"PATH=/bin", "87=N", "EMPTY="});
  // The length is explicit because the text contains NULs: 10 bytes for PATH, 5 for 87, 7 for
  // EMPTY and 1 for the closing empty entry make 23.
  EXPECT_EQ(text_of(with.environment_block()), std::string("PATH=/bin\0"
                                                           "87=N\0"
                                                           "EMPTY=\0\0",
                                                           23));
  HostDosProcess without = make({"uncool"}, {});
  // With no variables, only the closing empty entry is left, a single NUL.
  EXPECT_EQ(text_of(without.environment_block()), std::string(1, '\0'));
}

// Start-up asks for 65,535 paragraphs, which fails with the largest size, then for that size.
TEST_F(HostDosProcessTest, MemoryBlockGrowsTo640KiBAndNoFurther) {
  HostDosProcess process = make({"uncool"}, {});
  const auto too_much = process.resize_memory_block(0xFFFF);
  EXPECT_TRUE(too_much.failed);
  EXPECT_EQ(too_much.error_code, platform::dos_error::kNotEnoughMemory);
  // Sizes are in paragraphs of 16 bytes: 40960 * 16 = 655,360 bytes, which is 640 KiB.
  EXPECT_EQ(too_much.value, 40960);
  const auto largest = process.resize_memory_block(too_much.value);
  EXPECT_FALSE(largest.failed);
  EXPECT_EQ(largest.value, 40960);
  EXPECT_TRUE(process.resize_memory_block(40961).failed);
  EXPECT_GE(process.dos_major_version(), 2);
}

// What a run writes on standard output through the string service, up to its end.
std::string standard_output_of(const std::function<void()>& run) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  // Text still buffered in stdout would otherwise be flushed into the pipe and counted as the
  // run's output.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(ends[1], STDOUT_FILENO);
  ::close(ends[1]);
  // Nothing reads the pipe during the run, so the output has to fit the pipe's buffer. Restoring
  // descriptor 1 afterwards closes the last write end, which lets the read return 0 instead of
  // blocking when nothing was written.
  run();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  // Room for the longest case with its line end; a single read is made, so longer output would be
  // cut at 64 bytes.
  char written[64] = {};
  const ssize_t got = ::read(ends[0], written, sizeof written);
  ::close(ends[0]);
  // A failed read gives -1, which becomes an empty string rather than a huge length.
  return std::string(written, static_cast<size_t>(std::max<ssize_t>(got, 0)));
}

// A start-up message has no line end of its own; on Linux the end gives it one, so that the
// shell's prompt starts on a new line.
TEST_F(HostDosProcessTest, StringOutputStopsAtTheDollarAndItsLineIsEndedAtTheEnd) {
  struct Case {
    const char* name;
    std::vector<const char*> texts;
    bool with_return_code;
    std::string shown;
  };
  // The last text decides whether a line end is added: "a\n$" then "b$" leaves the line open after
  // b, so the end adds one and "a\nb\n" is shown.
  const Case cases[] = {
      {"message, older terminate",
       {"Requires DOS #2.XX/3.XX$ and not this"},
       false,
       "Requires DOS #2.XX/3.XX\n"},
      {"message, terminate with a code",
       {"Missing numeric co-processor$"},
       true,
       "Missing numeric co-processor\n"},
      {"a line already ended", {"text\n$"}, false, "text\n"},
      {"an empty text opens no line", {"$"}, false, ""},
      {"nothing written", {}, true, ""},
      {"only the last text counts", {"a\n$", "b$"}, false, "a\nb\n"},
  };
  for (const Case& c : cases) {
    HostDosProcess process = make({"uncool"}, {});
    // Terminating belongs inside the captured run, since the added line end is expected from that
    // call; the process itself is destroyed only after the capture is over.
    const std::string shown = standard_output_of([&] {
      for (const char* text : c.texts) process.write_string(text);
      if (c.with_return_code) {
        process.terminate_with_return_code(0);
      } else {
        process.terminate();
      }
    });
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

TEST_F(HostDosProcessTest, TerminationIsRecordedNotCarriedOut) {
  HostDosProcess ended_with_code = make({"uncool"}, {});
  EXPECT_FALSE(ended_with_code.termination());
  ended_with_code.terminate_with_return_code(53);
  // Asserted rather than expected, because the lines after it dereference the result.
  ASSERT_TRUE(ended_with_code.termination());
  EXPECT_EQ(ended_with_code.termination()->kind, DosTermination::Kind::kWithReturnCode);
  EXPECT_EQ(ended_with_code.termination()->return_code, 53);

  HostDosProcess ended_without = make({"uncool"}, {});
  ended_without.terminate();
  ASSERT_TRUE(ended_without.termination());
  EXPECT_EQ(ended_without.termination()->kind, DosTermination::Kind::kWithoutReturnCode);
}

}  // namespace
}  // namespace uncool::host
