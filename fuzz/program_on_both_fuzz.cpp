// Any bytes as the table "table.ltr", the whole program run on both machines: on the host, in
// this process, in a temporary directory of its own with no terminal (the report goes to a
// teletype on a memory file, the keys come from /dev/null), and on the simulated PC. Both end with
// the same exit code, the same "uncool.ltr" (or none on both) and the same report, line by line.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "fuzz_check.h"
#include "host_directory.h"
#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/files/dos_files.h"
#include "platform/host/machine_hardware.h"
#include "platform/host/process/dos_process.h"
#include "platform/host/terminal/bios_keyboard.h"
#include "platform/host/terminal/bios_video.h"
#include "platform/host/terminal/teletype_screen.h"
#include "platform/machine.h"
#include "platform/sim/scenario.h"
#include "support/program_on_sim.h"

namespace uncool {
namespace {

using fuzzing::check;

struct Outcome {
  int status = 0;
  std::optional<std::string> converted;  // "uncool.ltr"; none when it was not made
  std::vector<std::string> report;  // the lines shown, trailing blanks cut, blank ones left out
};

void add_line(std::vector<std::string>& lines, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (!line.empty()) lines.push_back(std::move(line));
}

std::string whole_file(int fd) {
  std::string bytes;
  char block[4096];
  check(::lseek(fd, 0, SEEK_SET) == 0, "the memory file can be read from its start");
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<size_t>(got));
  return bytes;
}

// The host machine as the program's entry point builds it, less what a fuzzer process must keep
// for itself: its terminal, its standard streams and its signals.
Outcome on_host(const std::string& table, const fuzzing::HostDirectory& directory) {
  directory.empty();
  directory.write("table.ltr", table);
  const host::UniqueFd screen(::memfd_create("uncool-screen", MFD_CLOEXEC));
  const host::UniqueFd keys(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  check(screen.valid() && keys.valid(), "the host run gets its screen and keyboard");
  Outcome outcome;
  {
    fuzzing::HostDirectory::Inside inside(directory);
    host::HostMachineHardware hardware;
    host::HostBiosVideo video(std::make_unique<host::TeletypeScreen>(screen.get()));
    host::HostBiosKeyboard keyboard(keys.get());
    const char* const arguments[] = {"uncool", "table.ltr", nullptr};
    const char* const environment[] = {nullptr};
    host::HostDosProcess process(2, arguments, environment, hardware.vectors(), video);
    host::HostDosFiles files(hardware.vectors());
    platform::Machine machine{process, files, video, keyboard, hardware, {nullptr, nullptr}};
    outcome.status = run_program(machine, conversion_pass);
  }
  const auto files = directory.files_by_dos_key();
  if (const auto converted = files.find("UNCOOL.LTR"); converted != files.end()) {
    outcome.converted = converted->second;
  }
  const std::string shown = whole_file(screen.get());
  size_t start = 0;
  for (size_t end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1) {
    add_line(outcome.report, shown.substr(start, end - start));
  }
  add_line(outcome.report, shown.substr(start));
  return outcome;
}

Outcome on_sim(const std::string& table) {
  sim::Scenario scenario;
  scenario.files.emplace_back("TABLE.LTR", table);
  scenario.tail = "table.ltr";
  const testing::SimRun run = testing::run_on_sim(scenario);
  Outcome outcome;
  outcome.status = run.exit_status;
  outcome.converted = run.file("UNCOOL.LTR");
  for (int row = 0; row < 25; ++row) add_line(outcome.report, run.screen_row(row));
  check(run.stdout_bytes().empty(), "nothing goes to standard output");
  return outcome;
}

}  // namespace
}  // namespace uncool

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace uncool;
  static const fuzzing::HostDirectory directory;
  const std::string table(reinterpret_cast<const char*>(data), size);
  const Outcome host = on_host(table, directory);
  const Outcome simulated = on_sim(table);
  if (host.status != simulated.status) {
    std::fprintf(stderr, "host: exit %d, simulated: exit %d\n", host.status, simulated.status);
  }
  check(host.status == simulated.status, "both end with the same exit code");
  check(host.converted == simulated.converted, "both leave the same uncool.ltr");
  if (host.report != simulated.report) {
    for (const auto& line : host.report) std::fprintf(stderr, "host: %s\n", line.c_str());
    for (const auto& line : simulated.report) std::fprintf(stderr, "simulated: %s\n", line.c_str());
  }
  check(host.report == simulated.report, "both show the same report");
  return 0;
}
