#pragma once

#include <cstdint>
#include <string>

#include "platform/host/machine.h"
#include "uncool/failure_line.h"
#include "uncool/failure_words.h"

namespace uncool::host {

// What the machine knows of a run, as the lines after it tell it; read while the machine still
// stands. The machine keeps the facts, the command their words.

// The run that ended with the run-time error `number` in a step concerning `file`: the table's
// name, the causes the host met, the refusal of the serial port the table names.
FailedRun failed_run(const HostMachine& machine, int16_t number, FileConcerned file);

// The line for a table whose line feeds are part of its lines; empty when they are not.
std::string line_feeds_line(const HostMachine& machine);

}  // namespace uncool::host
