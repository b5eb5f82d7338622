#include "platform/sim/dos/devices.h"

#include <string>
#include <vector>

#include "platform/sim/dos_vectors.h"

namespace uncool::sim {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr size_t kConsoleLineMax = 127;  // DOS's buffer of 128 bytes keeps room for the CR
constexpr int kTabWidth = 8;
constexpr int kBiosSerialTimeoutTicks = 18;

// Hardware error codes of the critical-error interrupt.
constexpr uint8_t kWriteFault = 10;
constexpr uint8_t kReadFault = 11;

}  // namespace

SimDosDevices::SimDosDevices(SimKeyboard& keyboard, SimVideo& video,
                             platform::MachineHardware& hardware,
                             platform::InterruptVectors& vectors)
    : keyboard_(keyboard), video_(video), hardware_(hardware), vectors_(vectors) {}

SimUart* SimDosDevices::port(int unit) const {
  return unit < 2 ? ports_[static_cast<size_t>(unit)] : nullptr;
}

void SimDosDevices::echo(uint8_t byte) {
  if (byte == kTab) {
    do {
      video_.teletype(' ');
    } while (video_.cursor_column(video_.page()) % kTabWidth != 0);
    return;
  }
  if (byte < 0x20 && byte != kCarriageReturn && byte != kLineFeed && byte != kBackspace) {
    video_.teletype('^');
    video_.teletype(static_cast<uint8_t>(byte + '@'));
    return;
  }
  video_.teletype(byte);
}

void SimDosDevices::read_console_line() {
  std::vector<uint8_t> line;
  std::vector<int> widths;  // screen columns each character's echo took
  for (;;) {
    const platform::Keystroke keystroke = keyboard_.read_key();
    const uint8_t key = is_ctrl_break_keystroke(keystroke) ? kCtrlC : keystroke.character;
    const int column = video_.cursor_column(video_.page());
    switch (key) {
      case 0:
        continue;  // a key without a character: the editing keys of DOS's template
      case kCarriageReturn:
        echo(kCarriageReturn);
        echo(kLineFeed);
        console_line_.insert(console_line_.end(), line.begin(), line.end());
        console_line_.push_back(kCarriageReturn);
        console_line_.push_back(kLineFeed);
        return;
      case kBackspace:
        if (line.empty()) continue;
        for (int i = 0; i < widths.back(); ++i) {
          video_.teletype(kBackspace);
          video_.teletype(' ');
          video_.teletype(kBackspace);
        }
        line.pop_back();
        widths.pop_back();
        continue;
      case kEscape:
        echo('\\');
        echo(kCarriageReturn);
        echo(kLineFeed);
        line.clear();
        widths.clear();
        continue;
      case kCtrlC: {
        echo(kCtrlC);
        echo(kCarriageReturn);
        echo(kLineFeed);
        platform::InterruptRegisters registers;
        vectors_.raise(dos_vector::kDosBreak, registers);
        line.clear();
        widths.clear();
        continue;
      }
      default:
        break;
    }
    if (line.size() >= kConsoleLineMax) continue;  // DOS beeps and keeps the line as it is
    echo(key);
    line.push_back(key);
    const int moved = video_.cursor_column(video_.page()) - column;
    widths.push_back(moved > 0 ? moved : 1);
  }
}

SimDosDevices::Transfer SimDosDevices::read(const DosDevice& device, std::span<uint8_t> buffer) {
  switch (device.kind) {
    case DosDevice::Kind::kConsole: {
      if (buffer.empty()) return {};
      if (console_line_.empty()) read_console_line();
      uint16_t count = 0;
      while (count < buffer.size() && !console_line_.empty()) {
        buffer[count++] = console_line_.front();
        console_line_.pop_front();
      }
      return {count, {}};
    }
    case DosDevice::Kind::kSerial:
      return read_serial(device.unit, buffer);
    case DosDevice::Kind::kNull:
    case DosDevice::Kind::kPrinter:
    case DosDevice::Kind::kClock:
      return {};
  }
  return {};
}

SimDosDevices::Transfer SimDosDevices::write(const DosDevice& device,
                                             std::span<const uint8_t> bytes) {
  const auto all = static_cast<uint16_t>(bytes.size());
  switch (device.kind) {
    case DosDevice::Kind::kConsole:
      for (uint8_t byte : bytes) {
        if (byte == kTab) {
          echo(kTab);
        } else {
          video_.teletype(byte);
        }
      }
      return {all, {}};
    case DosDevice::Kind::kSerial:
      return write_serial(device.unit, bytes);
    case DosDevice::Kind::kNull:
    case DosDevice::Kind::kPrinter:
    case DosDevice::Kind::kClock:
      return {all, {}};
  }
  return {all, {}};
}

SimDosDevices::Transfer SimDosDevices::read_serial(int unit, std::span<uint8_t> buffer) {
  SimUart* uart = port(unit);
  Transfer transfer;
  while (transfer.count < buffer.size()) {
    if (!uart) return {transfer.count, kReadFault};
    uint8_t byte = 0;
    bool received = uart->poll_received(byte);
    // The BIOS waits for a byte for about a second; the clock moves meanwhile.
    for (int tick = 0; !received && tick < kBiosSerialTimeoutTicks; ++tick) {
      hardware_.wait_for_tick();
      received = uart->poll_received(byte);
    }
    if (!received) return {transfer.count, kReadFault};
    if (byte == kCtrlZ) break;  // the end of the data in cooked mode
    buffer[transfer.count++] = byte;
    if (byte == kCarriageReturn) break;
  }
  return transfer;
}

SimDosDevices::Transfer SimDosDevices::write_serial(int unit, std::span<const uint8_t> bytes) {
  SimUart* uart = port(unit);
  Transfer transfer;
  for (uint8_t byte : bytes) {
    if (!uart) return {transfer.count, kWriteFault};
    // The BIOS sends only with data set ready and clear to send.
    const platform::ModemStatus lines = uart->modem_status();
    if (!lines.data_set_ready || !lines.clear_to_send) return {transfer.count, kWriteFault};
    uart->transmit(byte);
    ++transfer.count;
  }
  return transfer;
}

}  // namespace uncool::sim
