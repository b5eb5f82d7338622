#include <unistd.h>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/host/fd_transfer.h"
#include "platform/host/machine.h"
#include "platform/host/standard_input_name.h"
#include "platform/host/usage_reply.h"

int main(int argc, char** argv) {
  if (const auto reply = uncool::host::usage_reply(argc, argv)) {
    return uncool::host::write_fully(STDOUT_FILENO, *reply).error_number == 0 ? 0 : 1;
  }
  const auto arguments = uncool::host::with_standard_input_named(argc, argv);
  uncool::host::HostMachine machine(static_cast<int>(arguments.size()), arguments.data(), environ);
  const int status = uncool::run_program(machine.machine(), uncool::conversion_pass);
  return machine.exit_status(status);
}
