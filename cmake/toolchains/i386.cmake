# 32-bit x86 (Debian's i386): the cross compiler from g++-i686-linux-gnu, the built programs run
# under qemu-user (qemu-i386) with the target's libraries.
set(UNCOOL_TARGET_TRIPLE i686-linux-gnu)
set(UNCOOL_TARGET_QEMU qemu-i386)
set(UNCOOL_TARGET_LOADER ld-linux.so.2)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
