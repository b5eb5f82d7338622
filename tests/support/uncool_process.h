#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace uncool::testing {

// A user and group to run the program as, in place of the test's own.
struct RunAs {
  uid_t user = 0;
  gid_t group = 0;
};

// What else a run of the built uncool gets.
struct ProcessOptions {
  std::vector<std::string> environment;  // beside PATH and TMPDIR
  std::optional<RunAs> run_as;
  // Called in the test while the program runs, with its process id.
  std::function<void(pid_t)> while_running;
};

struct ProcessRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string standard_output;
  std::string standard_error;
  long max_resident_kib = 0;
};

// Runs the built uncool in a directory with these words for its command line, without a
// terminal (a session of its own, standard input /dev/null), with only PATH, TMPDIR and the
// given entries in its environment.
ProcessRun run_uncool(const std::string& directory, const std::vector<std::string>& arguments,
                      const ProcessOptions& options = {});

// The unprivileged user that a test run as root can drop to, when the system has one.
std::optional<RunAs> unprivileged_user();

}  // namespace uncool::testing
