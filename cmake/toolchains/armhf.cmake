# 32-bit ARM, hard float (Debian's armhf): the cross compiler from g++-arm-linux-gnueabihf, the
# built programs run under qemu-user (qemu-arm) with the target's libraries.
set(UNCOOL_TARGET_TRIPLE arm-linux-gnueabihf)
set(UNCOOL_TARGET_QEMU qemu-arm)
set(UNCOOL_TARGET_LOADER ld-linux-armhf.so.3)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
