/*
 * Gathers the state of a simulated machine into one JSON object and turns it into text.
 * transcript_text chooses the path: a run that ended goes through make_transcript, a halted one
 * through make_halted_transcript, which builds the same object and then overwrites three members.
 * The machine is only read. The order of the assignments is the order of the output, so moving a
 * line moves its field.
 */
#include "uncool_pc/transcript/transcript.h"

#include "uncool_pc/transcript/byte_string.h"
#include "uncool_pc/transcript/call_runs.h"
#include "uncool_pc/transcript/pretty_json.h"
#include "uncool_pc/transcript/shown_report.h"
#include "uncool_pc/transcript/spelled_files.h"

namespace uncool::sim {
namespace {

// Members keep the order they are written in: the order the transcript reads in.
using json = nlohmann::ordered_json;

// A list of calls, each run of identical consecutive calls once with its count.
json call_texts(const std::vector<std::string>& calls) {
  json texts = json::array();
  // Runs are collapsed on the raw bytes, and only then is each entry made UTF-8, which the JSON
  // library demands of a string when it is dumped.
  for (const auto& bytes : collapse_call_runs(calls)) texts.push_back(text_from_bytes(bytes));
  return texts;
}

// The visible page, one string a row with the trailing blanks cut. Cells holding 0 stay as U+0000
// and end the cut, whereas shown_report takes them as blanks.
json screen_rows(const SimVideo& video) {
  json rows = json::array();
  const int page = video.page();
  for (int row = 0; row < SimVideo::kRows; ++row) {
    Bytes text;
    for (int column = 0; column < video.columns(); ++column) {
      text.push_back(static_cast<char>(video.cell(page, row, column).character));
    }
    // In a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0: the whole row
    // is erased, but its empty string still keeps the later rows at their index.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text_from_bytes(text));
  }
  return rows;
}

// Compares the visible page as it stands at the end, so a cell that was coloured and then set back
// to kBlankAttribute does not count.
int attributes_changed(const SimVideo& video) {
  int changed = 0;
  for (int row = 0; row < SimVideo::kRows; ++row) {
    for (int column = 0; column < video.columns(); ++column) {
      if (video.cell(video.page(), row, column).attribute != SimVideo::kBlankAttribute) ++changed;
    }
  }
  return changed;
}

// The names come out in the byte order of the std::map, not in the order the scenario gives them.
json disk_files(const SimMachine& sim) {
  json files = json::object();
  for (const auto& [name, content] : files_as_spelled(sim)) {
    files[text_from_bytes(name)] = text_from_bytes(content);
  }
  return files;
}

// A null pointer, for a port that is not there, becomes a JSON null.
json serial_port(const SimUart* uart) {
  if (!uart) return nullptr;
  const SimUart::Registers& r = uart->registers();
  // A braced list of pairs that each begin with a string becomes an object. interrupt_on needs
  // both bit 0 of the interrupt enable register and an unmasked line: with the bit set and the
  // line masked it is false and irq_masked is true. A modem_control of 3 gives both dtr and rts.
  return {
      {"transmitted", text_from_bytes(uart->transmitted())},
      {"bytes_taken", uart->bytes_received()},
      {"bytes_never_delivered", uart->bytes_never_arrived()},
      {"resets", uart->resets()},
      {"programmings", uart->programmings()},
      {"divisor", r.divisor},
      {"line_control", r.line_control},
      {"opened_modem_control", uart->opened_modem_control()},
      {"open_ticks", uart->open_ticks()},
      {"modem_control", r.modem_control},
      {"dtr", (r.modem_control & 0x01) != 0},
      {"rts", (r.modem_control & 0x02) != 0},
      {"interrupt_on", (r.interrupt_enable & 0x01) != 0 && uart->interrupt_line_unmasked()},
      {"irq_masked", !uart->interrupt_line_unmasked()},
  };
}

// The run-time error report as the program wrote it, kept when a mode set cleared it later;
// null when the screen never showed one.
json report_object(const SimVideo& video, int exit_status) {
  const auto report = shown_report(video, exit_status);
  if (!report) return nullptr;
  // The report also knows which mode set cleared it; only whether one did is written.
  return {{"text", text_from_bytes(report->text)},
          {"row", report->row},
          {"column", report->column},
          {"cleared", report->cleared}};
}

// What the program's own state showed at the end; null when it was not read.
json program_object(const std::optional<ProgramState>& state) {
  if (!state) return nullptr;
  json program = {
      {"program_location", state->program_location}, {"fault", nullptr},
      {"break_pending", state->break_pending},       {"display_flags", state->display_flags},
      {"snow_avoidance", state->snow_avoidance},
  };
  // The key already stands in the object as null, so this replaces its value in place instead of
  // adding it at the end.
  if (state->fault) program["fault"] = *state->fault;
  return program;
}

}  // namespace

// exit_status comes from the caller and is written as exit_code, while return_code is what the
// simulated DOS process ended with; the two are kept side by side. The status also decides which
// error report is looked for on the screen.
json make_transcript(const SimMachine& sim, int exit_status) {
  const SimDosProcess& process = sim.process();
  const SimVideo& video = sim.video();
  const SimHardware& hardware = sim.hardware();
  const SimKeyboard& keyboard = sim.keyboard();

  // How the run ended.
  json t = json::object();
  t["exit_code"] = exit_status;
  switch (process.termination()) {
    case SimDosProcess::Termination::kWithReturnCode:
      t["terminated_by"] = "4Ch";
      t["return_code"] = process.return_code();
      break;
    case SimDosProcess::Termination::kOldTerminate:
      t["terminated_by"] = "00h";
      // Function 00h takes no return code, so 0 is written; null is kept for a process that has
      // not terminated.
      t["return_code"] = 0;
      break;
    case SimDosProcess::Termination::kOnBreak:
      t["terminated_by"] = "23h";
      t["return_code"] = 0;
      break;
    case SimDosProcess::Termination::kNone:
      t["terminated_by"] = nullptr;
      t["return_code"] = nullptr;
      break;
  }
  // Holds the place of the field among those on how the run ended; make_halted_transcript fills it
  // in.
  t["waiting"] = nullptr;
  t["terminate_calls"] = process.terminate_calls();
  t["terminate_address_restored"] = process.terminate_address_restored();

  // What the user saw.
  t["stdout"] = text_from_bytes(sim.stdout_bytes());
  t["report"] = report_object(video, exit_status);
  t["screen"] = screen_rows(video);
  // Braces around two numbers give an array, here [row, column], since only pairs that begin with
  // a string make an object.
  t["cursor"] = {video.cursor_row(video.page()), video.cursor_column(video.page())};
  t["shape"] = {video.shape_start(), video.shape_end()};
  t["attributes_changed"] = attributes_changed(video);
  t["mode"] = video.mode();
  t["page"] = video.page();
  t["mode_sets"] = video.mode_sets();
  // Starts as an array, so that a run without palette loads writes [] and not null.
  json palettes = json::array();
  for (const auto& palette : video.palette_loads()) palettes.push_back(palette);
  t["palette_loads"] = palettes;
  t["retrace_waits"] = video.retrace_waits();

  // What the disk holds.
  t["files"] = disk_files(sim);
  t["open_handles"] = sim.files().open_handles();
  t["file_calls"] = call_texts(sim.dos_calls().file_services());

  t["program"] = program_object(sim.program_state());

  // The machine as the program left it.
  t["memory_block"] = process.block_paragraphs();
  // Both fields come from this one list, so vectors_restored is true exactly when changed_vectors
  // is empty.
  const auto changed = hardware.changed_vectors();
  t["vectors_restored"] = changed.empty();
  t["changed_vectors"] = changed;
  t["unguarded_vector_changes"] = hardware.unguarded_vector_changes();
  t["vector_calls"] = call_texts(sim.dos_calls().vector_services());
  t["interrupts_enabled"] = hardware.interrupts_enabled();
  t["own_handler_calls"] = hardware.own_handler_calls();
  t["critical_error_prompts"] = hardware.critical_error_prompts();
  t["timer"] = {{"divisor", hardware.timer().divisor}, {"mode", hardware.timer().mode}};
  json programmings = json::array();
  for (const auto& p : hardware.timer_programmings()) {
    programmings.push_back({{"divisor", p.divisor}, {"mode", p.mode}});
  }
  t["timer_programmings"] = programmings;
  t["ticks"] = hardware.ticks();
  t["speaker_off"] = hardware.speaker_is_off();
  t["speaker_off_calls"] = hardware.speaker_off_calls();
  t["end_of_interrupts"] = hardware.end_of_interrupts();
  t["coprocessor_initialised"] = hardware.coprocessor_initialised();
  if (auto control = hardware.coprocessor_control_word()) {
    t["control_word"] = *control;
  } else {
    t["control_word"] = nullptr;
  }
  t["bios_break"] = keyboard.bios_break();
  t["breaks_consumed"] = keyboard.breaks_consumed();
  t["keys_waiting"] = keyboard.keys_waiting();
  t["key_acknowledgements"] = keyboard.acknowledgements();
  t["keyboard_waits"] = keyboard.waits();
  t["com1"] = serial_port(sim.uart(0));
  t["com2"] = serial_port(sim.uart(1));

  // Every call, last: the longest list.
  t["dos_calls"] = call_texts(sim.dos_calls().all());
  return t;
}

// Everything but the three fields below is the machine's state at the halt, taken just as for a
// run that ended.
json make_halted_transcript(const SimMachine& sim, const MachineHalted& halted) {
  // The 0 reaches only exit_code and the search for the report, and both results are overwritten
  // below.
  json t = make_transcript(sim, 0);
  t["exit_code"] = nullptr;
  t["report"] = nullptr;  // no report is written where no orderly end ran
  t["waiting"] = halted.waiting();
  return t;
}

// exit_status counts only when halted is empty; a halted run ignores it.
std::string transcript_text(const SimMachine& sim, const RunEnd& end) {
  const json transcript =
      end.halted ? make_halted_transcript(sim, *end.halted) : make_transcript(sim, end.exit_status);
  return pretty_json(transcript);
}

}  // namespace uncool::sim
