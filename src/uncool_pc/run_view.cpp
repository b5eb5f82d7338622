#include "uncool_pc/run_view.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/bios_video.h"
#include "uncool_pc/spelled_files.h"

namespace uncool::sim {
namespace {

// The first bytes of a file that the view shows.
constexpr size_t kShownBytes = 32;

// A cell's character as the view draws it: printable ASCII as it is, NUL blank as the adapter
// shows it, any other byte as '.'.
char drawn(uint8_t character) {
  if (character == 0) return ' ';
  return character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '.';
}

// The ANSI colour number of a PC colour (blue, green, cyan, red, magenta, brown, grey in that
// order of bits: blue 1, green 2, red 4), without its intensity.
int ansi_colour(int pc_colour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_colour & 7];
}

// The SGR parameters that draw an attribute. Blinking is not modelled, so bit 7 draws nothing.
std::string attribute_parameters(uint8_t attribute, bool monochrome) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = (attribute & 0x08) != 0;
  if (monochrome) {
    // A monochrome display shows black on a lit background, nothing, underlined or plain text.
    if (foreground == 0 && background == 7) return "0;7";
    if (foreground == 0) return "0;8";
    std::string parameters = foreground == 1 && background == 0 ? "0;4" : "0";
    if (bright) parameters += ";1";
    return parameters;
  }
  return "0;" + std::to_string((bright ? 90 : 30) + ansi_colour(foreground)) + ";" +
         std::to_string(40 + ansi_colour(background));
}

bool cursor_shown(const SimVideo& video) {
  return (video.shape_start() & platform::kCursorHiddenBit) == 0;
}

std::string frame_line(int columns, int mark_column, char mark) {
  std::string line = "+" + std::string(static_cast<size_t>(columns), '-') + "+";
  if (mark_column >= 0) line[static_cast<size_t>(mark_column) + 1] = mark;
  return line;
}

// The visible page in its frame, one line each, the last without a line feed.
std::string framed_screen(const SimVideo& video, bool colour) {
  const int page = video.page();
  const int columns = video.columns();
  const int cursor_row = video.cursor_row(page);
  const int cursor_column = video.cursor_column(page);
  const bool marked =
      cursor_shown(video) && cursor_row < SimVideo::kRows && cursor_column < columns;
  const bool monochrome = video.monochrome_display();

  std::string out = frame_line(columns, marked ? cursor_column : -1, 'v') + "\n";
  for (int row = 0; row < SimVideo::kRows; ++row) {
    const bool cursor_here = marked && row == cursor_row;
    out += cursor_here ? '>' : '|';
    std::string drawn_parameters;
    for (int column = 0; column < columns; ++column) {
      const SimVideo::Cell& cell = video.cell(page, row, column);
      if (colour) {
        std::string parameters = attribute_parameters(cell.attribute, monochrome);
        if (cursor_here && column == cursor_column) parameters += ";7";
        if (parameters != drawn_parameters) out += "\x1b[" + parameters + "m";
        drawn_parameters = parameters;
      }
      out += drawn(cell.character);
    }
    if (colour) out += "\x1b[0m";
    out += cursor_here ? '<' : '|';
    out += '\n';
  }
  out += frame_line(columns, marked ? cursor_column : -1, '^');
  return out;
}

// Bytes with CR, LF, tab and backslash escaped, printable ASCII as it is, and every other byte
// as \xHH.
std::string readable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    switch (c) {
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          text += c;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
          text += hex;
        }
    }
  }
  return text;
}

// The row of the visible page that shows the run-time error report of this exit code.
std::string report_row(const SimVideo& video, int exit_status) {
  const std::string begins = "Error " + std::to_string(exit_status) + "  at pgm-ctr:";
  for (int row = 0; row < SimVideo::kRows; ++row) {
    std::string text;
    for (int column = 0; column < video.columns(); ++column) {
      text += drawn(video.cell(video.page(), row, column).character);
    }
    if (!text.starts_with(begins)) continue;
    text.erase(text.find_last_not_of(' ') + 1);
    return ", reported on row " + std::to_string(row) + ": " + text;
  }
  return "";
}

std::string ending(const SimMachine& sim, const RunEnd& end) {
  if (end.halted) return "never: the program waits for ever for " + end.halted->waiting();
  const SimDosProcess& process = sim.process();
  switch (process.termination()) {
    case SimDosProcess::Termination::kWithReturnCode:
      return "by DOS call 4Ch with return code " + std::to_string(process.return_code());
    case SimDosProcess::Termination::kOldTerminate:
      return "by DOS call 00h";
    case SimDosProcess::Termination::kOnBreak:
      return "by DOS on a Ctrl-C (23h)";
    case SimDosProcess::Termination::kNone:
      break;
  }
  return "without a DOS termination";
}

std::string mode_sets(const SimVideo& video) {
  if (video.mode_sets().empty()) return "none";
  std::string text;
  for (const uint8_t mode : video.mode_sets()) {
    if (!text.empty()) text += ", ";
    text += std::to_string(mode);
  }
  return text;
}

// Each file the run made or changed, a line each.
std::string files_written(const SimMachine& sim) {
  const auto& given = sim.scenario().files;
  std::string lines;
  for (const auto& [name, content] : files_as_spelled(sim)) {
    if (name.ends_with('\\')) continue;  // an empty directory
    const auto before =
        std::find_if(given.begin(), given.end(),
                     [&spelled = name](const auto& file) { return file.first == spelled; });
    if (before != given.end() && before->second == content) continue;
    lines += "\n  " + readable(name) + ": " + std::to_string(content.size()) +
             (content.size() == 1 ? " byte" : " bytes");
    if (!content.empty()) {
      lines += ": " + readable(std::string_view(content).substr(0, kShownBytes));
      if (content.size() > kShownBytes) lines += "...";
    }
  }
  return lines.empty() ? " none" : lines;
}

}  // namespace

std::string run_view(const SimMachine& sim, const RunEnd& end, bool colour) {
  const SimVideo& video = sim.video();
  const int page = video.page();
  std::string out = framed_screen(video, colour) + "\n";
  if (end.halted) {
    out += "exit code: none\n";
  } else {
    out +=
        "exit code: " + std::to_string(end.exit_status) + report_row(video, end.exit_status) + "\n";
  }
  out += "ended: " + ending(sim, end) + "\n";
  out += "screen: mode " + std::to_string(video.mode()) + ", " + std::to_string(video.columns()) +
         " by " + std::to_string(SimVideo::kRows) + ", page " + std::to_string(page) +
         ", cursor at row " + std::to_string(video.cursor_row(page)) + ", column " +
         std::to_string(video.cursor_column(page)) + (cursor_shown(video) ? "" : ", hidden") + "\n";
  out += "mode sets: " + mode_sets(video) + "\n";
  if (!sim.stdout_bytes().empty()) out += "standard output: " + readable(sim.stdout_bytes()) + "\n";
  out += "files written:" + files_written(sim);
  return out;
}

bool view_in_colour(int fd) {
  const char* no_colour = std::getenv("NO_COLOR");
  return ::isatty(fd) == 1 && (no_colour == nullptr || *no_colour == '\0');
}

}  // namespace uncool::sim
