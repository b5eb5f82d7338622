#include "platform/host/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/descriptors/standard_input_name.h"
#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/process/interrupt_retrying.h"
#include "platform/host/shell_word.h"
#include "platform/host/terminal/teletype_screen.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/host/terminal/terminfo.h"
#include "platform/host/terminal/typed_table.h"

namespace uncool::host {

namespace {

// The terminal is the screen only when standard error is that very terminal, the controlling one
// that /dev/tty stands for: with standard error sent elsewhere the report must go there, and the
// user's screen is left alone.
bool standard_error_is_the_terminal() {
  const pid_t session = ::tcgetsid(STDERR_FILENO);
  return session >= 0 && session == ::getsid(0);
}

// The value of the environment variable, when it is set.
std::optional<std::string> environment_value(const char* const* environment,
                                             std::string_view variable) {
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (text.size() > variable.size() && text.starts_with(variable) &&
        text[variable.size()] == '=') {
      return std::string(text.substr(variable.size() + 1));
    }
  }
  return std::nullopt;
}

// Whether the table is typed at the terminal of the screen (standard error's).
bool typed_at_screen(std::optional<dev_t> typed_at) {
  struct stat terminal;
  return typed_at && ::fstat(STDERR_FILENO, &terminal) == 0 && terminal.st_rdev == *typed_at;
}

std::unique_ptr<HostScreen> make_screen(HostWaits& waits, std::optional<dev_t> typed_at,
                                        const char* const* environment) {
  if (standard_error_is_the_terminal()) {
    // Not blocking, so that an ending signal ends a write that a stopped terminal holds up.
    const int fd = open_retrying("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      const TerminfoPlaces places{environment_value(environment, "TERMINFO"),
                                  environment_value(environment, "HOME"),
                                  environment_value(environment, "TERMINFO_DIRS")};
      const bool typed_here = typed_at_screen(typed_at);
      const TerminalUse use{
          has_alternate_screen(environment_value(environment, "TERM").value_or(""), places),
          typed_here, typed_here ? *typed_at : 0};
      return std::make_unique<TerminalScreen>(UniqueFd(fd), use, &waits);
    }
  }
  return std::make_unique<TeletypeScreen>(STDERR_FILENO, &waits);
}

// The device named by the environment variable, or the standard one when it is not set.
std::string serial_device(const char* const* environment, std::string_view variable,
                          std::string_view standard) {
  return environment_value(environment, variable).value_or(std::string(standard));
}

// The table's name as the command line spells it: the command tail without its leading blanks,
// as the program takes it.
std::string table_name_spelling(std::span<const uint8_t> tail) {
  std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return std::string(text);
}

}  // namespace

HostMachine::HostMachine(int argument_count, const char* const* arguments,
                         const char* const* environment, HostSignals& signals)
    : signals_(signals),
      typed_table_(table_typed_at(argument_count, arguments)),
      video_(make_screen(signals_, typed_table_.device(), environment)),
      keyboard_(STDIN_FILENO),
      process_(argument_count, arguments, environment, hardware_.vectors(), video_),
      table_name_(table_name_spelling(process_.command_tail())),
      files_(hardware_.vectors(), &signals_, table_name_),
      com1_(serial_device(environment, "UNCOOL_COM1", "/dev/ttyS0"), platform::kCom1Address,
            platform::vector::kSerialPort1, hardware_.vectors(), &signals_),
      com2_(serial_device(environment, "UNCOOL_COM2", "/dev/ttyS1"), platform::kCom2Address,
            platform::vector::kSerialPort2, hardware_.vectors(), &signals_),
      com1_named_(environment_value(environment, "UNCOOL_COM1").has_value()),
      com2_named_(environment_value(environment, "UNCOOL_COM2").has_value()),
      checked_files_(files_, signal_check(), &signals_),
      checked_keyboard_(keyboard_, signal_check()),
      checked_com1_(com1_, signal_check()),
      checked_com2_(com2_, signal_check()),
      machine_{process_,          checked_files_, video_,
               checked_keyboard_, hardware_,      {&checked_com1_, &checked_com2_}} {
  hardware_.attach_serial_ports(&com1_, &com2_);
  if (names_standard_input(argument_count, arguments)) {
    files_.read_standard_input_as(std::string(kStandardInputName));
  }
  // Whatever the screen is, a line typed at the terminal ends as on DOS.
  signals_.watch_reads(typed_table_);
  // Before anything is drawn: the terminal is taken at the first output, so that a Ctrl-Z can
  // never find it held and the stop not caught.
  if (video_.screen().holds_terminal()) {
    signals_.catch_stops(video_.screen());
    typed_table_.echoed_on(video_.screen());
    signals_.watch_foreground(video_.screen());
  }
}

std::string HostMachine::serial_port_refusal(int index) const {
  const HostSerialPort& port = index == 0 ? com1_ : com2_;
  std::string refusal = port.refusal();
  if (refusal.empty()) return refusal;
  const std::string variable = index == 0 ? "UNCOOL_COM1" : "UNCOOL_COM2";
  const std::string device = shell_word(port.device());
  const bool named = index == 0 ? com1_named_ : com2_named_;
  return (named ? variable + "=" + device : device + " (" + variable + " not set)") + ": " +
         refusal;
}

SignalCheck HostMachine::signal_check() {
  return [this] {
    video_.send_held_output();
    signals_.stop_if_asked();
    signals_.end_program_on_signal(process_);
  };
}

}  // namespace uncool::host
