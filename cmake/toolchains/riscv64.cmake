# 64-bit RISC-V (Debian's riscv64): the cross compiler from g++-riscv64-linux-gnu, the built
# programs run under qemu-user (qemu-riscv64) with the target's libraries.
set(UNCOOL_TARGET_TRIPLE riscv64-linux-gnu)
set(UNCOOL_TARGET_QEMU qemu-riscv64)
set(UNCOOL_TARGET_LOADER ld-linux-riscv64-lp64d.so.1)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
