#include "platform/host/process/signal_checked_services.h"

#include "platform/host/process/signals.h"

namespace uncool::host {

using platform::DosHandle;
using platform::DosResult;

// After each call the check is made again once a signal has come: it may have made the host's
// call give up its wait, whose failure is then never seen by the program.
DosResult<DosHandle> SignalCheckedDosFiles::open_file(std::string_view name,
                                                      platform::DosAccess access) {
  check_();
  const DosResult<DosHandle> opened = files_.open_file(name, access);
  if (HostSignals::any_to_act_on()) check_();
  return opened;
}

DosResult<DosHandle> SignalCheckedDosFiles::create_file(std::string_view name) {
  check_();
  const DosResult<DosHandle> created = files_.create_file(name);
  if (HostSignals::any_to_act_on()) check_();
  return created;
}

DosResult<uint32_t> SignalCheckedDosFiles::move_file_pointer(DosHandle handle, int32_t offset,
                                                             platform::SeekMethod method) {
  check_();
  return files_.move_file_pointer(handle, offset, method);
}

bool SignalCheckedDosFiles::check_due() const {
  return HostSignals::any_to_act_on() || (signals_ != nullptr && signals_->foreground_look_due());
}

// Reads and writes come by the thousand: the check is only made once a signal has come (or a tick
// has passed with the terminal awaiting the foreground), and after the call only when it failed,
// as a call that gave up its wait on a signal does (it never reports bytes that did not go).
DosResult<uint16_t> SignalCheckedDosFiles::read_file(DosHandle handle, std::span<uint8_t> buffer) {
  if (check_due()) check_();
  const DosResult<uint16_t> read = files_.read_file(handle, buffer);
  if (read.failed && HostSignals::any_to_act_on()) check_();
  return read;
}

DosResult<uint16_t> SignalCheckedDosFiles::write_file(DosHandle handle,
                                                      std::span<const uint8_t> bytes) {
  if (check_due()) check_();
  const DosResult<uint16_t> written = files_.write_file(handle, bytes);
  if (written.failed && HostSignals::any_to_act_on()) check_();
  return written;
}

DosResult<platform::Nothing> SignalCheckedDosFiles::close_file(DosHandle handle) {
  check_();
  const DosResult<platform::Nothing> closed = files_.close_file(handle);
  if (HostSignals::any_to_act_on()) check_();
  return closed;
}

bool SignalCheckedKeyboard::key_waiting() {
  check_();
  const bool waiting = keyboard_.key_waiting();
  if (!waiting) check_();
  return waiting;
}

platform::Keystroke SignalCheckedKeyboard::read_key() {
  check_();
  return keyboard_.read_key();
}

void SignalCheckedSerialPort::wait_for_receive() {
  EndingSignalsHeldOff held_off;
  check_();
  port_.wait_for_receive();
  check_();
}

// Bytes come one call each: the check is only made once a signal has come.
void SignalCheckedSerialPort::transmit(uint8_t byte) {
  port_.transmit(byte);
  if (HostSignals::any_to_act_on()) check_();
}

}  // namespace uncool::host
