#pragma once

#include <optional>
#include <string>
#include <vector>

namespace uncool::testing {

// How a test starts a built program (uncool, uncool-pc): through the launcher the build names,
// CMake's CMAKE_CROSSCOMPILING_EMULATOR unless UNCOOL_TEST_LAUNCHER says otherwise (qemu-user on a
// cross build, nothing on a native one). UncoolProcess applies it itself; a test that starts a
// program through a shell (std::system, popen, tmux) builds the command line with
// launched_command, never from the program's path alone, so that it runs on a cross build too.

// The launcher's words, then the program: what to execute, argv[0] first.
std::vector<std::string> launched(const std::string& program);

// The same as words of a POSIX shell's command line, each quoted.
std::string launched_command(const std::string& program);

// Whether the launcher is qemu-user (qemu-arm, qemu-s390x, ...).
bool launched_under_qemu_user();

// Why a test of a program on its controlling terminal cannot run here, or nothing. Under qemu-user
// (7.2) tcgetsid (TIOCGSID) answers a number that is not the session's (whatever the answer's
// place held: 0 on one machine, a large number on another), so an emulated program never finds
// that its standard error is the terminal of its session, and writes as on a teletype. Asked of the emulator the test
// itself runs under, in a child that takes a pseudo-terminal of its own, once.
std::optional<std::string> terminal_session_unseen();

}  // namespace uncool::testing
