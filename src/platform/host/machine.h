#pragma once

#include <span>
#include <string>

#include "platform/host/descriptors/standard_descriptors.h"
#include "platform/host/files/dos_files.h"
#include "platform/host/machine_hardware.h"
#include "platform/host/process/dos_process.h"
#include "platform/host/process/signal_checked_services.h"
#include "platform/host/process/signals.h"
#include "platform/host/serial/port.h"
#include "platform/host/terminal/bios_keyboard.h"
#include "platform/host/terminal/bios_video.h"
#include "platform/host/terminal/typed_table.h"
#include "platform/machine.h"

namespace uncool::host {

// The whole machine on Linux, made from the process's arguments and environment. Descriptors 0, 1
// and 2 are made sure of first. The screen is the controlling terminal when /dev/tty opens and
// standard error is that same terminal, else a teletype on standard error. "COM1:" and "COM2:"
// are the terminal devices named by UNCOOL_COM1 and UNCOOL_COM2, by default /dev/ttyS0 and
// /dev/ttyS1. The file services are told the table's name as the command line spells it, which
// decides between files whose names differ only in case. Whatever it changed of a terminal is given
// back when it is destroyed, however the program ended. SIGINT, SIGTERM, SIGHUP and SIGQUIT end the
// program in order at the next file service, or during a wait for a key or on a serial port
// (`signals`, which outlive the machine, so that what follows the run is written while they
// stand, and forget its terminal when it is gone). A command line that is exactly "-" reads the
// table from standard input; typed at a terminal, its lines end as on DOS (TypedTable).
class HostMachine {
 public:
  HostMachine(int argument_count, const char* const* arguments, const char* const* environment,
              HostSignals& signals);
  HostMachine(const HostMachine&) = delete;
  HostMachine& operator=(const HostMachine&) = delete;

  platform::Machine& machine() { return machine_; }
  // The process's exit status for the program's: 128 plus the number of a signal that came.
  int exit_status(int program_status) const { return signals_.exit_status(program_status); }
  // Whether an ending signal came, whose status the program's exit then carries.
  bool ended_by_signal() const { return signals_.recorded() != 0; }
  // The table's name as the command line spells it; empty when none was named.
  const std::string& table_name() const { return table_name_; }
  // What the table's line feeds did, where a line after the run tells it.
  HostDosFiles::LineFeeds table_line_feeds() const { return files_.line_feeds_read(); }
  // What the host met in the file calls that failed, beside the DOS codes they answered.
  std::span<const HostCause> failure_causes() const { return files_.causes_met(); }
  // The pairs written, with the table lines they came from.
  const PairWatch& pair_watch() { return files_.pair_watch(); }
  // What kept the serial port (0: COM1:, 1: COM2:) from serving, with the device tried and what
  // chose it: "UNCOOL_COM1=/dev/ttyUSB7: no such device", "/dev/ttyS0 (UNCOOL_COM1 not set): is
  // not a terminal". Empty when nothing is amiss.
  std::string serial_port_refusal(int index) const;

 private:
  // At the program's points: the screen's held output goes out; a stop asked for is carried out;
  // a signal that has come ends the program, in order.
  SignalCheck signal_check();

  // Makes the signals forget the terminal once the screen is gone: made before the screen, so
  // destroyed after it.
  struct TerminalForgotten {
    explicit TerminalForgotten(HostSignals& to_forget) : signals(to_forget) {}
    TerminalForgotten(const TerminalForgotten&) = delete;
    TerminalForgotten& operator=(const TerminalForgotten&) = delete;
    ~TerminalForgotten() { signals.forget_terminal(); }
    HostSignals& signals;
  };

  StandardDescriptorsOpened standard_descriptors_;  // first: before anything is opened
  HostSignals& signals_;  // caught until everything else has been given back
  TerminalForgotten terminal_forgotten_{signals_};
  HostMachineHardware hardware_;
  TypedTable typed_table_;
  HostBiosVideo video_;
  HostBiosKeyboard keyboard_;
  HostDosProcess process_;
  std::string table_name_;
  HostDosFiles files_;
  HostSerialPort com1_;
  HostSerialPort com2_;
  bool com1_named_ = false;  // by UNCOOL_COM1, rather than the standard device
  bool com2_named_ = false;
  SignalCheckedDosFiles checked_files_;
  SignalCheckedKeyboard checked_keyboard_;
  SignalCheckedSerialPort checked_com1_;
  SignalCheckedSerialPort checked_com2_;
  platform::Machine machine_;
};

}  // namespace uncool::host
