// Preloaded into a program that is linked dynamically (LD_PRELOAD), to set its descriptor limit
// once the loader has opened its libraries, which it cannot do under a limit that leaves no
// descriptor free: the limit in UNCOOL_TEST_DESCRIPTOR_LIMIT, set before the program's own
// start. A test starts the program so when it needs such a limit (tests/support/).

#include <sys/resource.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void set_descriptor_limit() {
  const char* text = std::getenv("UNCOOL_TEST_DESCRIPTOR_LIMIT");
  if (text == nullptr) return;
  const rlim_t count = std::strtoul(text, nullptr, 10);
  const rlimit limit{count, count};
  // A limit not set shows as the program opening what it should not: the test fails.
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(123);
}

}  // namespace
