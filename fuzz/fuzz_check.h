#pragma once

#include <cstdio>
#include <cstdlib>

namespace uncool::fuzzing {

// A broken property: says which and aborts, so that the fuzzer keeps the input that broke it.
inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace uncool::fuzzing
