#pragma once

namespace uncool::host {

// Makes sure descriptors 0, 1 and 2 are open, opening /dev/null on each that is not, so that no
// file the program opens later can take one of them and receive what is meant for a standard
// stream. Call before anything else is opened.
void open_standard_descriptors();

// Does the above when made: the first member of what opens files.
struct StandardDescriptorsOpened {
  StandardDescriptorsOpened() { open_standard_descriptors(); }
};

}  // namespace uncool::host
