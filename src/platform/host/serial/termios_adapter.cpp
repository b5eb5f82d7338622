#include "platform/host/serial/termios_adapter.h"

#include <array>
#include <cerrno>
#include <utility>

#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

namespace {

struct Speed {
  uint16_t divisor;
  speed_t code;
};

// The divisors the driver programs, for 75 to 9,600 bit/s.
constexpr std::array<Speed, 10> kSpeeds = {{
    {1536, B75},
    {1047, B110},
    {768, B150},
    {384, B300},
    {192, B600},
    {96, B1200},
    {64, B1800},
    {48, B2400},
    {24, B4800},
    {12, B9600},
}};

tcflag_t character_size(uint8_t data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t parity_flags(platform::Parity parity) {
  switch (parity) {
    case platform::Parity::kNone:
      return 0;
    case platform::Parity::kOdd:
      return PARENB | PARODD;
    case platform::Parity::kEven:
      return PARENB;
    case platform::Parity::kMark:
      return PARENB | CMSPAR | PARODD;
    case platform::Parity::kSpace:
      return PARENB | CMSPAR;
  }
  return 0;
}

int set_attributes(int fd, const termios& settings) {
  // At once, without draining or flushing: bytes already received stay for the reader.
  return retrying_interrupted([&] { return ::tcsetattr(fd, TCSANOW, &settings); });
}

}  // namespace

termios raw_line_termios(const termios& found, const platform::LineSettings& settings) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | INPCK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF | IXANY | IMAXBEL | IUCLC);
  raw.c_iflag |= PARMRK;
  // The terminal marks framing errors only with input checking on, and marks parity errors the
  // same way. Without parity a mark can only be a framing error; with parity but without "PE" a
  // parity error must pass as data, so there framing errors go unmarked.
  if (settings.check_parity || settings.parity == platform::Parity::kNone) raw.c_iflag |= INPCK;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  raw.c_cflag |= character_size(settings.data_bits) | parity_flags(settings.parity) |
                 (settings.stop_bits == 2 ? CSTOPB : 0) | CREAD | CLOCAL;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  for (const Speed& speed : kSpeeds) {
    if (speed.divisor == settings.divisor) {
      ::cfsetispeed(&raw, speed.code);
      ::cfsetospeed(&raw, speed.code);
    }
  }
  return raw;
}

std::optional<TermiosAdapter> TermiosAdapter::take_over(int fd) {
  termios found{};
  if (::tcgetattr(fd, &found) != 0) return std::nullopt;
  return TermiosAdapter(fd, found);
}

TermiosAdapter::TermiosAdapter(TermiosAdapter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), found_(other.found_) {}

TermiosAdapter::~TermiosAdapter() {
  if (fd_ >= 0) set_attributes(fd_, found_);
}

bool TermiosAdapter::apply(const platform::LineSettings& settings) {
  return set_attributes(fd_, raw_line_termios(found_, settings)) == 0;
}

}  // namespace uncool::host
