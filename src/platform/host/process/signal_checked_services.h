#pragma once

#include <functional>

#include "platform/bios_keyboard.h"
#include "platform/dos_files.h"
#include "platform/host/files/dos_files.h"
#include "platform/serial_port_hardware.h"

namespace uncool::host {

// What the host does at the points where no call of its own is half done: sends the screen's
// held output, carries out a stop asked for (HostSignals::stop_if_asked) and ends the program on
// a recorded signal (HostSignals::end_program_on_signal).
using SignalCheck = std::function<void()>;

class HostSignals;

// The DOS file services with the signal check at the entry of each call, and after it once a
// signal has come (the host's call may have given up a wait on it). It holds the host's
// services by their own type, so that each call goes on to them directly: a table's reads and
// writes come by the million. With `signals`, a read or write also makes the check once a tick
// while the terminal awaits the foreground, so that a run brought there with `fg` takes it.
class SignalCheckedDosFiles final : public platform::DosFileServices {
 public:
  SignalCheckedDosFiles(HostDosFiles& files, SignalCheck check, HostSignals* signals = nullptr)
      : files_(files), check_(std::move(check)), signals_(signals) {}

  platform::DosResult<platform::DosHandle> open_file(std::string_view name,
                                                     platform::DosAccess access) override;
  platform::DosResult<platform::DosHandle> create_file(std::string_view name) override;
  platform::DosResult<uint32_t> move_file_pointer(platform::DosHandle handle, int32_t offset,
                                                  platform::SeekMethod method) override;
  platform::DosResult<uint16_t> read_file(platform::DosHandle handle,
                                          std::span<uint8_t> buffer) override;
  platform::DosResult<uint16_t> write_file(platform::DosHandle handle,
                                           std::span<const uint8_t> bytes) override;
  platform::DosResult<platform::Nothing> close_file(platform::DosHandle handle) override;

 private:
  bool check_due() const;

  HostDosFiles& files_;
  SignalCheck check_;
  HostSignals* signals_;
};

// The keyboard service with the signal check before each test and read, and after a test that
// found no key: the test's wait ends early when a signal arrives, so the program ends at once.
// The keyboard hardware, read at interrupt time, is passed through unchecked.
class SignalCheckedKeyboard final : public platform::BiosKeyboard {
 public:
  SignalCheckedKeyboard(platform::BiosKeyboard& keyboard, SignalCheck check)
      : keyboard_(keyboard), check_(std::move(check)) {}

  bool key_waiting() override;
  platform::Keystroke read_key() override;
  uint8_t shift_flags() override { return keyboard_.shift_flags(); }
  uint8_t read_data_port() override { return keyboard_.read_data_port(); }
  void acknowledge_key() override { keyboard_.acknowledge_key(); }

 private:
  platform::BiosKeyboard& keyboard_;
  SignalCheck check_;
};

// A serial port with the signal check around its wait for a byte, the ending signals held off
// from the check into the wait, which lets them in: a signal during the wait ends the program at
// once, and one just before it is not missed. The check comes before each reading of the modem
// lines as well, so that a signal during the open's wait for them (a clock tick between two
// readings, which the host cuts short on a signal) ends the program at once too, and after a
// send once a signal has come: the host's send gives up its wait for a peer that does not read
// on a signal, and the byte it did not send is never reported sent. The rest is passed through
// unchecked.
class SignalCheckedSerialPort final : public platform::SerialPortHardware {
 public:
  SignalCheckedSerialPort(platform::SerialPortHardware& port, SignalCheck check)
      : port_(port), check_(std::move(check)) {}

  platform::ClaimOutcome claim() override { return port_.claim(); }
  void release() override { port_.release(); }
  void reset() override { port_.reset(); }
  bool program(const platform::LineSettings& settings, platform::ModemControl lines) override {
    return port_.program(settings, lines);
  }
  platform::ModemStatus modem_status() override {
    check_();
    return port_.modem_status();
  }
  void transmit(uint8_t byte) override;
  std::optional<platform::ReceivedByte> receive() override { return port_.receive(); }
  void deliver_received(size_t room) override { port_.deliver_received(room); }
  void wait_for_receive() override;

 private:
  platform::SerialPortHardware& port_;
  SignalCheck check_;
};

}  // namespace uncool::host
