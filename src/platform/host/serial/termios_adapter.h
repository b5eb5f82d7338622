#pragma once

#include <termios.h>

#include <optional>

#include "platform/serial_port_hardware.h"

namespace uncool::host {

// The settings that make a terminal a raw serial line with these line settings, starting from
// the ones it had: no echo, no line editing, no translation of any byte, no flow control of the
// host's own, modem lines ignored by the host (the driver watches them itself); receive errors
// marked in the data (0xFF 0x00 X, the byte 0xFF doubled); parity errors only when checked,
// framing errors then and on a line without parity.
termios raw_line_termios(const termios& found, const platform::LineSettings& settings);

// Takes over a terminal's settings and puts back the ones it found when it is destroyed, so the
// device is left as it was on every way out. Move-only; a moved-from adapter restores nothing.
class TermiosAdapter {
 public:
  // Saves the settings of the terminal `fd` (which stays owned by the caller and must outlive
  // the adapter); nothing when fd is no terminal.
  static std::optional<TermiosAdapter> take_over(int fd);

  TermiosAdapter(TermiosAdapter&& other) noexcept;
  TermiosAdapter& operator=(TermiosAdapter&&) = delete;
  TermiosAdapter(const TermiosAdapter&) = delete;
  TermiosAdapter& operator=(const TermiosAdapter&) = delete;
  ~TermiosAdapter();

  // The raw line with these settings, in force at once; pending input is kept. False when the
  // terminal refuses them.
  bool apply(const platform::LineSettings& settings);

 private:
  TermiosAdapter(int fd, const termios& found) : fd_(fd), found_(found) {}

  int fd_;
  termios found_;
};

}  // namespace uncool::host
