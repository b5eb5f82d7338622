#pragma once

#include <string>
#include <string_view>

namespace uncool::sim {

// What is wrong with a name the simulated DOS refuses as a path (parse_dos_path), said for the
// one who wrote it: the drive, the character DOS refuses (a control byte written as \u00XX, never
// raw), the empty part. Empty for a name DOS takes.
std::string dos_name_fault(std::string_view name);

}  // namespace uncool::sim
