# What Debian's cross toolchains share: the compiler named by the target's triple, its libraries
# under /usr/TRIPLE, and the emulator through which CMake runs what it built (its checks, the test
# discovery and the tests; the tests start the built programs through it too).
# The programs name the target's loader and libraries where the cross packages put them, so that
# the emulator needs no prefix of its own (-L): with one, it would show the prefix's folders in
# place of the host's own, / among them, and the tests' paths would not be found. Such a build is
# for running here, not for installing. The search path is the older kind (DT_RPATH), which holds
# for the libraries' own needs too (libstdc++ needs libm). The options are the build's to give
# (CMakeLists.txt), to every program that is linked dynamically: a static PIE has no loader, and
# one that names a loader or a search path crashes at start.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${UNCOOL_TARGET_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${UNCOOL_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
# The JSON library is headers only, installed once for every architecture.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(UNCOOL_TARGET_LIBRARIES /usr/${UNCOOL_TARGET_TRIPLE}/lib)
set(UNCOOL_TARGET_DYNAMIC_LINK_OPTIONS
    "LINKER:--dynamic-linker=${UNCOOL_TARGET_LIBRARIES}/${UNCOOL_TARGET_LOADER}"
    "LINKER:-rpath,${UNCOOL_TARGET_LIBRARIES}" "LINKER:--disable-new-dtags")
find_program(UNCOOL_QEMU ${UNCOOL_TARGET_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UNCOOL_QEMU})
