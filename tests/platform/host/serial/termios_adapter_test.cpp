#include "platform/host/serial/termios_adapter.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/pseudo_terminal.h"

namespace uncool::host {
namespace {

using platform::LineSettings;
using platform::Parity;
using testing::PseudoTerminal;
using testing::same_settings;

// A cooked terminal as a login shell leaves it.
termios cooked() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IMAXBEL | BRKINT;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | HUPCL | CRTSCTS;
  t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 5;
  ::cfsetispeed(&t, B38400);
  ::cfsetospeed(&t, B38400);
  return t;
}

TEST(RawLineTermios, MakesARawLineWithTheGivenSettings) {
  struct Case {
    const char* name;
    LineSettings settings;
    tcflag_t size;
    tcflag_t parity;  // of PARENB, PARODD, CMSPAR
    bool two_stop_bits;
    speed_t speed;
  };
  const Case cases[] = {
      {"defaults_300_e_7_2", {}, CS7, PARENB, true, B300},
      {"9600_n_8_1", {12, 8, Parity::kNone, 1}, CS8, 0, false, B9600},
      {"110_o_8_1", {1047, 8, Parity::kOdd, 1}, CS8, PARENB | PARODD, false, B110},
      {"75_mark_5", {1536, 5, Parity::kMark, 1}, CS5, PARENB | PARODD | CMSPAR, false, B75},
      {"1800_space_6", {64, 6, Parity::kSpace, 2}, CS6, PARENB | CMSPAR, true, B1800},
  };
  for (const Case& c : cases) {
    const termios raw = raw_line_termios(cooked(), c.settings);
    EXPECT_EQ(raw.c_cflag & CSIZE, c.size) << c.name;
    EXPECT_EQ(raw.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.name;
    EXPECT_EQ((raw.c_cflag & CSTOPB) != 0, c.two_stop_bits) << c.name;
    EXPECT_EQ(::cfgetospeed(&raw), c.speed) << c.name;
    EXPECT_EQ(::cfgetispeed(&raw), c.speed) << c.name;
    // Nothing of the host's own: no echo, no line editing, no signals, no translation, no flow
    // control, the modem lines left to the driver.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << c.name;
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | BRKINT | ISTRIP | IGNPAR), 0u) << c.name;
    EXPECT_EQ(raw.c_oflag & OPOST, 0u) << c.name;
    EXPECT_EQ(raw.c_cflag & CRTSCTS, 0u) << c.name;
    EXPECT_NE(raw.c_cflag & CLOCAL, 0u) << c.name;
    EXPECT_NE(raw.c_cflag & CREAD, 0u) << c.name;
    // Receive errors marked in the data.
    EXPECT_NE(raw.c_iflag & PARMRK, 0u) << c.name;
    EXPECT_EQ(raw.c_cc[VMIN], 1) << c.name;
    EXPECT_EQ(raw.c_cc[VTIME], 0) << c.name;
  }
}

// The terminal reports framing and parity errors only with input checking on, and marks both
// alike. So checking is on with "PE", and on a line without parity, where a mark can only be a
// framing error; a parity error on a line with parity but without "PE" must pass as data, so
// there it stays off.
TEST(RawLineTermios, ChecksInputWhereAMarkIsALineError) {
  struct Case {
    const char* name;
    Parity parity;
    bool check_parity;
    bool checked;
  };
  const Case cases[] = {
      {"even_without_pe", Parity::kEven, false, false},
      {"even_with_pe", Parity::kEven, true, true},
      {"none_without_pe_marks_framing_errors", Parity::kNone, false, true},
      {"none_with_pe", Parity::kNone, true, true},
  };
  for (const Case& c : cases) {
    LineSettings settings;
    settings.parity = c.parity;
    settings.check_parity = c.check_parity;
    EXPECT_EQ((raw_line_termios(cooked(), settings).c_iflag & INPCK) != 0, c.checked) << c.name;
  }
}

TEST(TermiosAdapter, PutsTheSettingsItFoundBackWhenDestroyed) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::make();
  if (!pty) GTEST_SKIP() << "no pseudo-terminal can be made here";
  const termios before = pty->slave_settings();
  {
    std::optional<TermiosAdapter> adapter = TermiosAdapter::take_over(pty->slave());
    ASSERT_TRUE(adapter);
    ASSERT_TRUE(adapter->apply({12, 7, Parity::kOdd, 2}));
    // A pseudo-terminal keeps the speed it is given (its word length stays 8 bits whatever).
    const termios during = pty->slave_settings();
    EXPECT_EQ(::cfgetospeed(&during), static_cast<speed_t>(B9600));
    EXPECT_FALSE(same_settings(during, before));
    // Moved, it still restores exactly once: the adapter moved from gives nothing back.
    std::optional<TermiosAdapter> moved(std::move(adapter));
    adapter.reset();
    EXPECT_TRUE(same_settings(pty->slave_settings(), during)) << "restored by the moved-from one";
  }
  EXPECT_TRUE(same_settings(pty->slave_settings(), before));
}

TEST(TermiosAdapter, RefusesWhatIsNoTerminal) {
  const int null_device = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null_device, 0);
  EXPECT_FALSE(TermiosAdapter::take_over(null_device));
  ::close(null_device);
}

}  // namespace
}  // namespace uncool::host
