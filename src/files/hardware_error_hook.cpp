#include "files/hardware_error_hook.h"

namespace uncool {

void HardwareErrorHook::on_interrupt(platform::InterruptRegisters& registers) {
  recorded_ = static_cast<uint8_t>(registers.di & 0xFF);
  registers.ax &= 0xFF00;  // AL 0: ignore
}

}  // namespace uncool
