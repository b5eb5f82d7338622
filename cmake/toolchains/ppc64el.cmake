# 64-bit POWER, little-endian (Debian's ppc64el): the cross compiler from
# g++-powerpc64le-linux-gnu, the built programs run under qemu-user (qemu-ppc64le) with the
# target's libraries.
set(UNCOOL_TARGET_TRIPLE powerpc64le-linux-gnu)
set(UNCOOL_TARGET_QEMU qemu-ppc64le)
set(UNCOOL_TARGET_LOADER ld64.so.2)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
