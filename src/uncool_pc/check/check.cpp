/*
 * Holds runs of scenarios against the expectations written for them. check_scenarios turns the
 * named paths into a list, has run_in_order call check_scenario for each entry, possibly on
 * several threads, and tells the verdicts on the calling thread in the order named. check_scenario
 * reads the source once, looks for the expectation in that text and beside its path, then runs the
 * same text. What goes wrong with an expectation or a source becomes lines of the verdict, so the
 * other scenarios still get theirs. The reports come last, since they need the whole vector of
 * verdicts.
 */
#include "uncool_pc/check/check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "uncool_pc/check/check_progress.h"
#include "uncool_pc/check/expectation.h"
#include "uncool_pc/check/junit_report.h"
#include "uncool_pc/check/ordered_runner.h"
#include "uncool_pc/check/tap_report.h"
#include "uncool_pc/running/run.h"
#include "uncool_pc/running/scenario_run.h"
#include "uncool_pc/scenario/json_positions.h"
#include "uncool_pc/scenario/scenario_reader.h"
#include "uncool_pc/scenario/scenario_source.h"
#include "uncool_pc/transcript/printable_text.h"
#include "uncool_pc/transcript/transcript.h"
#include "uncool_pc/view/html_page.h"

namespace uncool::sim {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The expectation of one scenario, its fields in the order written, or why there is none to hold
// the run against.
struct Expectation {
  std::optional<ordered_json> expect;
  std::string fault;  // no expectation: why
};

// The expectation in the file beside the scenario; nothing when there is no such file.
std::optional<Expectation> expectation_beside(const std::string& path) {
  // With an error code exists() does not throw; a path that cannot be examined counts as having no
  // file.
  std::error_code unused;
  if (!std::filesystem::exists(path, unused)) return std::nullopt;
  const ScenarioSource source = read_scenario_source(path);
  if (!source.read) return Expectation{std::nullopt, "cannot read " + path + ": " + source.reason};
  ordered_json expect;
  try {
    expect = ordered_json::parse(source.text);
  } catch (const ordered_json::parse_error& error) {
    // The parser counts bytes from 1 and the position wants an offset from 0: an error at byte 3
    // is offset 2. A byte of 0 stays 0, as taking 1 from it would wrap round.
    const TextPosition at = position_of_offset(source.text, error.byte == 0 ? 0 : error.byte - 1);
    return Expectation{std::nullopt, path + ":" + std::to_string(at.line) + ":" +
                                         std::to_string(at.column) + ": not valid JSON"};
  }
  // The parsed value holds a key once, so a repeated one can only be found in the text.
  const JsonPositions positions(source.text);
  if (const auto& repeated = positions.repeated_key()) {
    return Expectation{std::nullopt, path + ":" + std::to_string(repeated->key.line) + ":" +
                                         std::to_string(repeated->key.column) + ": field '" +
                                         repeated->path + "': given twice in one object"};
  }
  // Held to the transcript's schema as an 'expect' field is, so that a mistyped field is a
  // fault of the expectation, not a difference of the run.
  if (expect.is_object()) {
    try {
      check_expectation_text(expect, source.text);
    } catch (const ScenarioError& error) {
      const TextPosition at = error.position.value_or(TextPosition{1, 1});
      return Expectation{std::nullopt, path + ":" + std::to_string(at.line) + ":" +
                                           std::to_string(at.column) + ": " + error.what()};
    }
  }
  // A value that is no object also gets here; expectation_of turns it down, as it does for an
  // 'expect' field.
  return Expectation{std::move(expect), ""};
}

// Gives either an expectation or a fault, not both. A faulty file beside the scenario still counts
// as given, so together with an 'expect' field the fault told is that there are two.
Expectation expectation_of(const std::string& path, const std::string& text) {
  // Parsed without exceptions: text that is not JSON gives a value that is no object, so it merely
  // seems to have no 'expect' field. The run then says what is wrong with the text.
  const ordered_json document = ordered_json::parse(text, nullptr, false);
  std::optional<ordered_json> inside;
  if (document.is_object() && document.contains("expect")) inside = document["expect"];
  // Standard input has no place to look beside; the empty path skips that search.
  const std::string beside_path = path == "-" ? std::string() : expectation_path(path);
  std::optional<Expectation> beside;
  if (!beside_path.empty()) beside = expectation_beside(beside_path);
  Expectation expectation;
  if (inside && beside) {
    expectation.fault = "expectations given twice: in the 'expect' field and in " + beside_path;
  } else if (beside) {
    expectation = std::move(*beside);
  } else if (inside) {
    expectation.expect = std::move(inside);
  } else {
    expectation.fault = "states no expectation: no 'expect' field" +
                        (beside_path.empty() ? std::string() : " and no " + beside_path);
  }
  if (expectation.expect && !expectation.expect->is_object()) {
    expectation.expect.reset();
    expectation.fault = "the expectation is no object of the transcript's fields";
  }
  return expectation;
}

// What uncool-pc would give for the scenario: the status, standard error, the transcript; and
// the final screen for a page when asked.
RunResult run_for_check(const std::string& path, const ScenarioSource& source, WithScreen screen,
                        std::string& screen_html) {
  RunResult run;
  if (!source.read) {
    // An unread source gets the status of an invalid scenario and no transcript.
    run.status = kInvalidScenarioStatus;
    run.standard_error = "uncool-pc: cannot read " +
                         (path == "-" ? std::string("standard input") : path) + ": " +
                         source.reason + "\n";
    return run;
  }
  // The machine is within reach only inside this callback, so its screen is taken here. If the
  // callback is not called, screen_html stays as it was.
  const auto tell = [screen, &screen_html](const SimMachine& machine, const RunEnd& end) {
    if (screen == WithScreen::kYes) screen_html = html_screen(machine);
    return transcript_text(machine, end);
  };
  // Named as when run from its own folder: an expectation kept beside a scenario then holds
  // wherever the check is started, whatever path named the scenario.
  const std::string name = path == "-" ? std::string(kStandardInputName)
                                       : std::filesystem::path(path).filename().string();
  const ScenarioOutcome outcome = run_scenario_text(source.text, tell, name);
  run.status = outcome.status;
  if (!outcome.message.empty()) run.standard_error = outcome.message + "\n";
  if (!outcome.output.empty()) {
    // Output that does not parse leaves the transcript unset, and each transcript field expected
    // is then told as having come as nothing.
    json transcript = json::parse(outcome.output, nullptr, false);
    if (!transcript.is_discarded()) run.transcript = std::move(transcript);
  }
  return run;
}

std::string told_as_text(const CheckVerdict& verdict) {
  std::string text = (verdict.held() ? "ok " : "FAIL ") + verdict.name + '\n';
  for (const std::string& line : verdict.lines) text += "  " + line + '\n';
  return text;
}

// With 3 scenarios and 1 failed: "checked 3 scenarios: 2 ok, 1 failed". `failed` must not exceed
// `count`, since the subtraction is unsigned.
std::string count_told(size_t count, size_t failed) {
  return "checked " + std::to_string(count) + (count == 1 ? " scenario: " : " scenarios: ") +
         std::to_string(count - failed) + " ok, " + std::to_string(failed) + " failed";
}

// Writes a report to its file; false, with a message, when the file did not take it.
bool report_written(const std::string& path, const std::string& report, std::ostream& errors) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int error = file < 0 ? errno : 0;
  // One write may take only part of the report, so the loop goes on from what was taken; a call
  // interrupted by a signal is tried again.
  for (size_t at = 0; error == 0 && at < report.size();) {
    const ssize_t wrote = ::write(file, report.data() + at, report.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) error = errno;
    if (wrote > 0) at += static_cast<size_t>(wrote);
  }
  // A failed write may show only at close, so that counts too, but an earlier error is the one
  // kept.
  if (file >= 0 && ::close(file) != 0 && error == 0) error = errno;
  if (error != 0) {
    errors << "uncool-pc: cannot write " << printable_text(path) << ": " << std::strerror(error)
           << '\n';
  }
  return error == 0;
}

}  // namespace

std::string expectation_path(const std::string& scenario_path) {
  std::string base = scenario_path;
  // The longer suffix comes first: otherwise "a.scenario.json" would give "a.scenario.expect.json"
  // instead of "a.expect.json". A name with neither suffix is kept whole: "a.txt" gives
  // "a.txt.expect.json".
  for (std::string_view suffix : {".scenario.json", ".json"}) {
    if (base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  return base + ".expect.json";
}

// May run on several threads at once, so it writes to nothing but its own verdict.
CheckVerdict check_scenario(const NamedScenario& scenario, WithScreen screen) {
  const auto start = std::chrono::steady_clock::now();
  CheckVerdict verdict;
  verdict.name = printable_text(scenario.path);
  // A fault from the walk, such as a folder without scenarios, leaves nothing to run.
  if (!scenario.fault.empty()) {
    verdict.lines.push_back(printable_text(scenario.fault));
    verdict.broken = true;
    return verdict;
  }
  const std::string& path = scenario.path;
  const ScenarioSource source = read_scenario_source(path);
  const Expectation expectation = expectation_of(path, source.text);
  if (expectation.expect) {
    verdict.lines = expectation_differences(
        *expectation.expect, run_for_check(path, source, screen, verdict.screen_html));
  } else {
    // A scenario that is not valid says why first: its fault may be what hides its expectation.
    // One that could not be read says only that: whatever it expects is unknown.
    const RunResult run = run_for_check(path, source, screen, verdict.screen_html);
    if (run.status == kInvalidScenarioStatus && !run.standard_error.empty()) {
      std::string said = run.standard_error;
      if (said.ends_with('\n')) said.pop_back();
      verdict.lines.push_back(printable_text("uncool-pc said: " + said));
    }
    if (source.read || verdict.lines.empty()) {
      verdict.lines.push_back(printable_text(expectation.fault));
    }
    // At least one line has been added by now. That matters because held() looks at the lines
    // alone: a broken verdict without any would count as ok.
    verdict.broken = true;
  }
  verdict.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return verdict;
}

int check_scenarios(const CheckSettings& settings, std::ostream& out, std::ostream& errors,
                    int progress_descriptor) {
  const std::vector<NamedScenario> scenarios = scenarios_named(settings.named);
  const WithScreen screen = settings.html_path.empty() ? WithScreen::kNo : WithScreen::kYes;
  // Given its full size before the run: each thread fills its own element without a lock, which
  // would not work if the vector grew meanwhile.
  std::vector<CheckVerdict> verdicts(scenarios.size());
  CheckProgress progress(progress_descriptor, scenarios.size());
  size_t failed = 0;
  if (settings.tap) out << tap_plan(scenarios.size());
  run_in_order(
      scenarios.size(), settings.jobs == 0 ? cores_to_run_on() : settings.jobs,
      [&](size_t i) { verdicts[i] = check_scenario(scenarios[i], screen); },
      [&](size_t i) {
        // This step runs on the calling thread alone, so the count and the stream need no lock.
        // The progress line is taken away first, or the result would be written onto it.
        if (!verdicts[i].held()) ++failed;
        progress.hide();
        out << (settings.tap ? tap_result(verdicts[i], i + 1) : told_as_text(verdicts[i]));
        out.flush();
      },
      [&](size_t done) { progress.show(done); });
  progress.hide();
  const std::string count = count_told(scenarios.size(), failed);
  // The "# " makes the count a comment in the Test Anything Protocol.
  out << (settings.tap ? "# " : "") << count << '\n';
  bool written = true;
  if (!settings.junit_path.empty()) {
    written = report_written(settings.junit_path, junit_report(verdicts), errors) && written;
  }
  if (!settings.html_path.empty()) {
    // The call stands before `&& written`, so this report is tried even when the one before it
    // failed.
    written =
        report_written(settings.html_path, html_suite_page(verdicts, count), errors) && written;
  }
  // An unwritten report outranks failed expectations: with 2 failed and a report not written, the
  // status is still kOutputNotWrittenStatus.
  if (!written) return kOutputNotWrittenStatus;
  return failed == 0 ? kExpectationsHeldStatus : kExpectationFailedStatus;
}

}  // namespace uncool::sim
