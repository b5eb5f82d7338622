#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

namespace uncool::testing {

// How a started program gets its descriptor limit. A program linked dynamically cannot be given
// one that leaves no descriptor free before it starts, as its loader then cannot open its
// libraries: it gets it from a library preloaded into it once the loader is done
// (tests/descriptor_limit/), under qemu-user through the emulated program's environment, which
// keeps the emulator's own loader out of it. A static program gets it from the test, between
// fork and exec; under qemu-user that stops the emulator's own loader (see not_loaded).
struct DescriptorLimitStart {
  bool set_before_exec = false;
  std::vector<std::string> environment;  // entries of the program's environment
};

DescriptorLimitStart descriptor_limit_start(const std::string& program, rlim_t limit);

// Why a built program cannot run here under a limit that leaves it no descriptor free, or
// nothing. The sanitizers' run-time finds whether memory can be read through a pipe of its own
// (UndefinedBehaviorSanitizer's check of an object's type does), and reports the object as bad
// when it cannot make one.
std::optional<std::string> no_free_descriptor_unsupported();

}  // namespace uncool::testing
