#include "frame/machine_detection.h"

#include "frame/environment_flag.h"

namespace uncool {

namespace {

constexpr uint16_t kEquipmentCoprocessorBit = 0x0002;
constexpr uint16_t kUnwrittenStatusWord = 0xFFFF;
constexpr uint16_t kInitialControlWord = 0x037F;  // what initialising leaves in the coprocessor

bool probe_coprocessor(platform::MachineHardware& hardware, ProcessorClass processor) {
  if (processor == ProcessorClass::k286) {
    return (hardware.equipment_list() & kEquipmentCoprocessorBit) != 0;
  }
  // An 8086-class machine has no equipment bit to trust: a coprocessor that is there overwrites
  // the word with its status, whose low byte is 0 after initialising.
  hardware.coprocessor_initialise();
  uint16_t word = hardware.coprocessor_store_status_word(kUnwrittenStatusWord);
  return (word & 0x00FF) == 0;
}

}  // namespace

void detect_machine(RunTime& run_time) {
  MachineProfile& profile = run_time.profile;
  platform::Machine& machine = run_time.machine;
  std::span<const uint8_t> environment = machine.process.environment_block();

  profile.coprocessor_override = read_environment_flag(environment, "87");
  profile.snow_check_override = read_environment_flag(environment, "CGASNOWCHK");
  if (profile.snow_check_override == Flag::kYes) run_time.display.snow_avoidance = true;
  profile.hercules_override = read_environment_flag(environment, "HERC");
  profile.incolor_override = read_environment_flag(environment, "HINCOLOR");
  profile.vga_override = read_environment_flag(environment, "VGA");

  profile.dos_major_version = machine.process.dos_major_version();
  profile.processor = machine.hardware.push_stores_decremented_stack_pointer()
                          ? ProcessorClass::k8086
                          : ProcessorClass::k286;

  switch (profile.coprocessor_override) {
    case Flag::kYes:
      profile.coprocessor_present = true;
      break;
    case Flag::kNo:
      profile.coprocessor_present = false;
      break;
    case Flag::kNotGiven:
      profile.coprocessor_present = probe_coprocessor(machine.hardware, profile.processor);
      break;
  }
  if (profile.coprocessor_present) {
    machine.hardware.coprocessor_initialise();
    profile.coprocessor_control_word = kInitialControlWord;
  }
}

}  // namespace uncool
