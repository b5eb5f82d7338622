/*
 * Decides whether a started program gets its descriptor limit before exec or from a preloaded
 * library, and whether this build can run with no descriptor free.
 */
#include "support/descriptor_limit.h"

#include "support/launcher.h"

namespace uncool::testing {

DescriptorLimitStart descriptor_limit_start(const std::string& program, rlim_t limit) {
  // Another program takes the preload even when the tested binary is static.
  if (program == UNCOOL_BINARY && UNCOOL_STATIC_BINARY) return {true, {}};
  const std::string preload = "LD_PRELOAD=" UNCOOL_DESCRIPTOR_LIMIT_PRELOAD;
  return {false,
          {"UNCOOL_TEST_DESCRIPTOR_LIMIT=" + std::to_string(limit),
           launched_under_qemu_user() ? "QEMU_SET_ENV=" + preload : preload}};
}

std::optional<std::string> no_free_descriptor_unsupported() {
  if (!UNCOOL_SANITIZED_BUILD) return std::nullopt;
  return "the sanitizers' run-time needs descriptors of its own for its checks";
}

}  // namespace uncool::testing
