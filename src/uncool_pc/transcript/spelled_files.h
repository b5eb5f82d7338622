#pragma once

#include <map>

#include "platform/sim/machine.h"

namespace uncool::sim {

// The disk after the run, {name: content}: each file of the scenario under the name the scenario
// spelled ("A:\T.LTR", which DOS keeps as "A:T.LTR"), each file the program made under the name
// DOS keeps; an empty directory as "NAME\" with no content.
std::map<Bytes, Bytes> files_as_spelled(const SimMachine& sim);

}  // namespace uncool::sim
