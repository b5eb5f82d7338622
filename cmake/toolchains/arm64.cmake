# 64-bit ARM (Debian's arm64): the cross compiler from g++-aarch64-linux-gnu, the built programs
# run under qemu-user (qemu-aarch64) with the target's libraries.
set(UNCOOL_TARGET_TRIPLE aarch64-linux-gnu)
set(UNCOOL_TARGET_QEMU qemu-aarch64)
set(UNCOOL_TARGET_LOADER ld-linux-aarch64.so.1)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
