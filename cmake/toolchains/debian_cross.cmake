# What Debian's cross toolchains share: the compiler named by the target's triple, its libraries
# under /usr/TRIPLE, and the emulator through which CMake runs what it built (its checks, the test
# discovery and the tests; the tests start the built programs through it too).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${UNCOOL_TARGET_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${UNCOOL_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
# The JSON library is headers only, installed once for every architecture.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
find_program(UNCOOL_QEMU ${UNCOOL_TARGET_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UNCOOL_QEMU} -L /usr/${UNCOOL_TARGET_TRIPLE})
