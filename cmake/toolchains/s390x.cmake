# 64-bit IBM Z (Debian's s390x), big-endian: the cross compiler from g++-s390x-linux-gnu, the
# built programs run under qemu-user (qemu-s390x) with the target's libraries.
set(UNCOOL_TARGET_TRIPLE s390x-linux-gnu)
set(UNCOOL_TARGET_QEMU qemu-s390x)
set(UNCOOL_TARGET_LOADER ld64.so.1)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
