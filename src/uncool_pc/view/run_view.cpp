#include "uncool_pc/view/run_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/bios_video.h"
#include "uncool_pc/transcript/shown_report.h"
#include "uncool_pc/transcript/spelled_files.h"
#include "uncool_pc/view/cp437_glyphs.h"
#include "uncool_pc/view/terminal_locale.h"

namespace uncool::sim {
namespace {

// The first bytes of a file that the view shows.
constexpr size_t kShownBytes = 32;

// A cell's character as the view draws it: with glyphs, as the adapter draws it (code page 437,
// in UTF-8); plainly, printable ASCII as it is, NUL blank as the adapter shows it, any other byte
// as '.'.
std::string drawn(uint8_t character, bool glyphs) {
  if (glyphs) return utf8_of(cp437_glyph(character));
  if (character == 0) return " ";
  return std::string(1, character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '.');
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

// Which rows of the screen the view shows; those it leaves out are told in one line a run.
class ShownRows {
 public:
  void fill(bool shown) { rows_.fill(shown); }
  bool& operator[](int row) { return rows_[static_cast<size_t>(row)]; }
  bool operator[](int row) const { return rows_[static_cast<size_t>(row)]; }

 private:
  std::array<bool, SimVideo::kRows> rows_{};
};

bool blank_row(const SimVideo& video, int row) {
  for (int column = 0; column < video.columns(); ++column) {
    const uint8_t character = video.cell(video.page(), row, column).character;
    if (character != 0 && character != ' ' && character != 0xFF) return false;
  }
  return true;
}

// The lines the screen takes with these rows shown: one for each shown row, one for each run of
// left-out rows, and the frame's two.
int lines_taken(const ShownRows& shown, int frame_lines) {
  int lines = frame_lines;
  for (int row = 0; row < SimVideo::kRows; ++row) {
    if (shown[row] || row == 0 || shown[row - 1]) ++lines;
  }
  return lines;
}

// The rows to show so that the screen takes at most `budget` lines: every row where they fit;
// else blank rows are left out, then rows from the top, the rows kept always shown. A blank row
// alone between shown ones is shown: its line of omission would take as much.
ShownRows rows_to_show(const SimVideo& video, int budget, int frame_lines,
                       const std::vector<int>& kept) {
  ShownRows shown;
  shown.fill(true);
  if (budget <= 0 || lines_taken(shown, frame_lines) <= budget) return shown;
  const auto is_kept = [&kept](int row) {
    return std::find(kept.begin(), kept.end(), row) != kept.end();
  };
  for (int row = 0; row < SimVideo::kRows; ++row) {
    if (blank_row(video, row) && !is_kept(row)) shown[row] = false;
  }
  for (int row = 0; row < SimVideo::kRows; ++row) {
    const bool alone = !shown[row] && (row == 0 || shown[row - 1]) &&
                       (row + 1 == SimVideo::kRows || shown[row + 1]);
    if (alone) shown[row] = true;
  }
  for (int row = 0; row < SimVideo::kRows && lines_taken(shown, frame_lines) > budget; ++row) {
    if (!is_kept(row)) shown[row] = false;
  }
  return shown;
}

// The line that stands for the left-out rows from `first` to `last`.
std::string omission(const SimVideo& video, int first, int last, bool borders, int width) {
  bool blank = true;
  for (int row = first; row <= last; ++row) blank = blank && blank_row(video, row);
  std::string text = first == last
                         ? "(row " + std::to_string(first)
                         : "(rows " + std::to_string(first) + " to " + std::to_string(last);
  text += blank ? (first == last ? " is blank)" : " are blank)") : " left out)";
  const auto room = static_cast<size_t>(borders ? video.columns() : width);
  if (text.size() > room) text.resize(room);
  if (!borders) return text;
  const size_t left = (room - text.size()) / 2;
  return "|" + std::string(left, ' ') + text + std::string(room - left - text.size(), ' ') + "|";
}

// The visible page in its frame, one line each, the last without a line feed; the rows left out
// a line for each run. Without borders (a terminal narrower than the frame), the rows alone, each
// cut to the width.
std::string framed_screen(const SimVideo& video, const ViewForm& form, bool borders,
                          const ShownRows& shown) {
  const int page = video.page();
  const int columns = video.columns();
  const int cursor_row = video.cursor_row(page);
  const int cursor_column = video.cursor_column(page);
  const bool marked =
      cursor_shown(video) && cursor_row < SimVideo::kRows && cursor_column < columns;
  const bool monochrome = video.monochrome_display();

  const int drawn_columns = borders ? columns : std::min(columns, form.width);
  std::vector<std::string> lines;
  if (borders) lines.push_back(frame_line(columns, marked ? cursor_column : -1, 'v'));
  for (int row = 0; row < SimVideo::kRows; ++row) {
    if (!shown[row]) {
      if (row > 0 && !shown[row - 1]) continue;
      int last = row;
      while (last + 1 < SimVideo::kRows && !shown[last + 1]) ++last;
      lines.push_back(omission(video, row, last, borders, drawn_columns));
      continue;
    }
    const bool cursor_here = marked && row == cursor_row;
    std::string out;
    if (borders) out += cursor_here ? '>' : '|';
    std::string drawn_parameters;
    for (int column = 0; column < drawn_columns; ++column) {
      const SimVideo::Cell& cell = video.cell(page, row, column);
      if (form.colour) {
        std::string parameters = attribute_parameters(cell.attribute, monochrome);
        if (cursor_here && column == cursor_column) parameters += ";7";
        if (parameters != drawn_parameters) out += "\x1b[" + parameters + "m";
        drawn_parameters = parameters;
      }
      out += drawn(cell.character, form.glyphs);
    }
    if (form.colour) out += "\x1b[0m";
    if (borders) {
      out += cursor_here ? '<' : '|';
    } else if (!form.colour) {
      out.erase(out.find_last_not_of(' ') + 1);  // blanks at a line's end only make it wrap
    }
    lines.push_back(std::move(out));
  }
  if (borders) lines.push_back(frame_line(columns, marked ? cursor_column : -1, '^'));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : "\n") + lines[i];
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

// The run-time error report of this exit code as the screen showed it: where, what, and whether
// a mode set cleared it afterwards (briefly: so that the line fits 80 columns).
std::string report_told(const SimVideo& video, int exit_status, bool briefly) {
  const auto report = shown_report(video, exit_status);
  if (!report) return "";
  std::string told = ", reported on row " + std::to_string(report->row);
  if (report->column != 0) told += ", column " + std::to_string(report->column);
  told += ": " + readable(report->text);
  if (report->cleared && briefly) {
    told += " (then cleared)";
  } else if (report->cleared) {
    const bool closing = report->cleared_by + 1 == video.mode_sets().size();
    told += closing ? ", then cleared by the closing mode set" : ", then cleared by a mode set";
  }
  return told;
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

// The scheduled serial bytes that never reached their port, the run having ended first; empty
// when every one came.
std::string serial_left_out(const SimMachine& sim) {
  std::string text;
  for (int port = 0; port < 2; ++port) {
    const SimUart* uart = sim.uart(port);
    if (!uart || uart->bytes_never_arrived() == 0) continue;
    if (!text.empty()) text += "; ";
    const size_t count = uart->bytes_never_arrived();
    text += "COM" + std::to_string(port + 1) + ": " + std::to_string(count) +
            (count == 1 ? " scheduled byte" : " scheduled bytes") +
            " never delivered: the run ended first";
  }
  return text;
}

// The files the run made or changed, with the content of each as it differs from the scenario's.
std::vector<std::pair<Bytes, Bytes>> changed_files(const SimMachine& sim) {
  const auto& given = sim.scenario().files;
  std::vector<std::pair<Bytes, Bytes>> changed;
  for (const auto& [name, content] : files_as_spelled(sim)) {
    if (name.ends_with('\\')) continue;  // an empty directory
    const auto before =
        std::find_if(given.begin(), given.end(),
                     [&spelled = name](const auto& file) { return file.first == spelled; });
    if (before != given.end() && before->second == content) continue;
    changed.emplace_back(name, content);
  }
  return changed;
}

std::string size_told(size_t size) {
  return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// Each file the run made or changed, a line each.
std::string files_written(const SimMachine& sim) {
  std::string lines;
  for (const auto& [name, content] : changed_files(sim)) {
    lines += "\n  " + readable(name) + ": " + size_told(content.size());
    if (!content.empty()) {
      lines += ": " + readable(std::string_view(content).substr(0, kShownBytes));
      if (content.size() > kShownBytes) lines += "...";
    }
  }
  return lines.empty() ? " none" : lines;
}

// The same on one line: names and sizes, and the first bytes of a file written alone.
std::string files_written_briefly(const SimMachine& sim) {
  const auto changed = changed_files(sim);
  if (changed.empty()) return " none";
  std::string line;
  for (const auto& [name, content] : changed) {
    line += line.empty() ? " " : ", ";
    line += readable(name);
    line += ": ";
    line += size_told(content.size());
  }
  if (changed.size() == 1 && !changed.front().second.empty()) {
    line += ": " + readable(std::string_view(changed.front().second).substr(0, kShownBytes));
  }
  return line;
}

// A line cut to the width, "..." telling that it goes on.
std::string fitted(std::string line, int width) {
  const auto room = static_cast<size_t>(width);
  if (line.size() <= room) return line;
  return room > 3 ? line.substr(0, room - 3) + "..." : line.substr(0, room);
}

std::string exit_told(const SimMachine& sim, const RunEnd& end, bool briefly) {
  if (end.halted) return "exit code: none";
  return "exit code: " + std::to_string(end.exit_status) +
         report_told(sim.video(), end.exit_status, briefly);
}

std::string screen_told(const SimVideo& video) {
  const int page = video.page();
  return "screen: mode " + std::to_string(video.mode()) + ", " + std::to_string(video.columns()) +
         " by " + std::to_string(SimVideo::kRows) + ", page " + std::to_string(page) +
         ", cursor at row " + std::to_string(video.cursor_row(page)) + ", column " +
         std::to_string(video.cursor_column(page)) + (cursor_shown(video) ? "" : ", hidden");
}

// The summary under a screen drawn without borders: at most five lines, each within the width,
// so that the screen's 25 rows and the summary fit a terminal of 30 lines.
std::string brief_summary(const SimMachine& sim, const RunEnd& end, int width) {
  std::vector<std::string> lines = {
      exit_told(sim, end, true),
      "ended: " + ending(sim, end),
      screen_told(sim.video()) + "; mode sets: " + mode_sets(sim.video()),
  };
  std::string more;
  if (!sim.stdout_bytes().empty()) more = "standard output: " + readable(sim.stdout_bytes());
  if (const std::string serial = serial_left_out(sim); !serial.empty()) {
    if (!more.empty()) more += "; ";
    more += serial;
  }
  if (!more.empty()) lines.push_back(more);
  lines.push_back("files written:" + files_written_briefly(sim));
  std::string out;
  for (const std::string& line : lines) out += "\n" + fitted(line, width);
  return out;
}

}  // namespace

std::string run_summary(const SimMachine& sim, const RunEnd& end) {
  const SimVideo& video = sim.video();
  std::string out = exit_told(sim, end, false) + "\n";
  out += "ended: " + ending(sim, end) + "\n";
  out += screen_told(video) + "\n";
  out += "mode sets: " + mode_sets(video) + "\n";
  if (!sim.stdout_bytes().empty()) out += "standard output: " + readable(sim.stdout_bytes()) + "\n";
  if (const std::string serial = serial_left_out(sim); !serial.empty()) out += serial + "\n";
  out += "files written:" + files_written(sim);
  return out;
}

std::string run_view(const SimMachine& sim, const RunEnd& end, const ViewForm& form) {
  const SimVideo& video = sim.video();
  const bool borders = form.width <= 0 || form.width >= video.columns() + 2;
  const std::string summary =
      borders ? run_summary(sim, end) : brief_summary(sim, end, form.width).substr(1);
  // The rows that must stay on the screen: the report's, and the cursor's.
  std::vector<int> kept;
  if (!end.halted) {
    if (const auto report = shown_report(video, end.exit_status)) kept.push_back(report->row);
  }
  if (cursor_shown(video)) kept.push_back(video.cursor_row(video.page()));
  // The view and the prompt after it within the terminal's lines.
  const int summary_lines = static_cast<int>(std::count(summary.begin(), summary.end(), '\n')) + 1;
  const int budget = form.height > 0 ? std::max(1, form.height - 1 - summary_lines) : 0;
  const ShownRows shown = rows_to_show(video, budget, borders ? 2 : 0, kept);
  return framed_screen(video, form, borders, shown) + "\n" + summary;
}

ViewForm view_form(int fd) {
  ViewForm form;
  const char* no_colour = std::getenv("NO_COLOR");
  const bool terminal = ::isatty(fd) == 1;
  form.colour = terminal && (no_colour == nullptr || *no_colour == '\0');
  form.glyphs = terminal && text_in_utf8();
  winsize size{};
  if (terminal && ::ioctl(fd, TIOCGWINSZ, &size) == 0) {
    form.width = size.ws_col;
    form.height = size.ws_row;
  }
  return form;
}

}  // namespace uncool::sim
