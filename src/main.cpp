#include <unistd.h>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/host/host_machine.h"

int main(int argc, char** argv) {
  uncool::host::HostMachine machine(argc, argv, environ);
  return uncool::run_program(machine.machine(), uncool::conversion_pass);
}
