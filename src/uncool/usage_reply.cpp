/*
 * Answers a command line that asks for help or the version, and leaves any other to the run. The
 * caller asks here first and prints the reply if there is one; an empty optional tells it to go on
 * and convert a table.
 */
#include "uncool/usage_reply.h"

#include <string_view>

#include "replies/version_notice.h"

namespace uncool::host {

namespace {

// Within 80 columns, so that no terminal wraps a line.
constexpr std::string_view kUsage =
    "Usage: uncool TABLE\n"
    "Invert a letter-pair table: every line of TABLE that holds exactly two\n"
    "characters is written with the two swapped to uncool.ltr in the current\n"
    "directory, each line ended by CR LF; lines beginning with // and lines of any\n"
    "other length are dropped. The words of the command line, joined by single\n"
    "blanks, name the table. A command line of - alone reads the table from\n"
    "standard input, as a filter reads it; ./- names a file called -.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and the licence and exit\n"
    "\n"
    "Exit status:\n"
    "  0        the table was converted\n"
    "  1        a start-up check failed (its message is on standard output)\n"
    "  5 to 76  the number of the run-time error that ended the run, as in\n"
    "           'Error 53  at pgm-ctr: 38' (53: the table does not exist)\n"
    "  129, 130, 131, 143\n"
    "           ended by SIGHUP, SIGINT (Ctrl-C), SIGQUIT (Ctrl-\\) or SIGTERM:\n"
    "           128 plus the signal's number; the program ends in order, then dies\n"
    "           by the signal, as the shell sees it (SIGQUIT without a core file)\n"
    "\n"
    "Ctrl-Z stops the program with the terminal given back, also while Ctrl-S\n"
    "holds its output; fg resumes it, bg lets it go on in the background, where\n"
    "it draws nothing. On a terminal the program draws on the alternate screen\n"
    "where there is one; the shell's screen comes back at the end, with a report\n"
    "written again there unless a signal ended the run.\n"
    "\n"
    "To type a table: uncool -, its lines each ended with Enter, then Ctrl-D.\n"
    "Enter ends a line as on DOS, also with standard error elsewhere.\n"
    "\n"
    "A TABLE of COM1: or COM2: with an option list (COM1:9600,N,8,1) is read from\n"
    "a serial port, the device named by UNCOOL_COM1 or UNCOOL_COM2; its lines may\n"
    "end in CR or CR LF. Make the device raw first: stty -F DEVICE raw.\n"
    "\n"
    "The manual: man uncool.\n";

}  // namespace

// The word is compared whole and in its exact case, so "--Help" or "--helpme" gets no reply and
// goes on as the name of a table.
std::optional<std::string> usage_reply(int argument_count, const char* const* arguments) {
  // The count includes the program's own name, so 2 means exactly one word. The test must come
  // before arguments[1] is read: with no word at all that entry is the null pointer that ends the
  // list, and a string_view cannot be made from it.
  if (argument_count != 2) return std::nullopt;
  const std::string_view word = arguments[1];
  // The reply owns its text, so the constant is copied into a string here.
  if (word == "--help") return std::string(kUsage);
  if (word == "--version") return version_notice("uncool");
  // One word that is neither option, "-" among them, is left to the run.
  return std::nullopt;
}

}  // namespace uncool::host
