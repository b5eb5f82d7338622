/*
 * Checks scenarios by running each one and comparing the result with the expectation written for
 * it, then prints a verdict per scenario and a tally. check_scenarios reads a source once and
 * hands the same text to expectation_of, which finds the expectation in the scenario or in the
 * file beside it, and to run_for_check, which runs it. Reading once matters for standard input,
 * which cannot be read again. Faults are gathered as lines of text, and a scenario passes only
 * when it has none.
 */
#include "uncool_pc/check.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "uncool_pc/expectation.h"
#include "uncool_pc/json_positions.h"
#include "uncool_pc/printable_text.h"
#include "uncool_pc/scenario_run.h"
#include "uncool_pc/scenario_source.h"
#include "uncool_pc/transcript.h"

namespace uncool::sim {
namespace {

using nlohmann::json;

// The expectation of one scenario, or why there is none to hold the run against.
struct Expectation {
  std::optional<json> expect;
  std::string fault;  // no expectation: why
};

// The expectation in the file beside the scenario; nothing when there is no such file.
std::optional<Expectation> expectation_beside(const std::string& path) {
  // With an error code exists does not throw; a path that cannot be examined gives false and so
  // counts as no file.
  std::error_code unused;
  if (!std::filesystem::exists(path, unused)) return std::nullopt;
  const ScenarioSource source = read_scenario_source(path);
  if (!source.read) return Expectation{std::nullopt, "cannot read " + path + ": " + source.reason};
  json expect;
  try {
    expect = json::parse(source.text);
  } catch (const json::parse_error& error) {
    // The parser counts bytes from 1, so one is taken off to get an offset: byte 5 becomes 4. A
    // byte of 0 stays 0, as the unsigned subtraction would wrap round.
    const TextPosition at = position_of_offset(source.text, error.byte == 0 ? 0 : error.byte - 1);
    return Expectation{std::nullopt, path + ":" + std::to_string(at.line) + ":" +
                                         std::to_string(at.column) + ": not valid JSON"};
  }
  // The parser accepts a key given twice and keeps just one of the values, so the text itself is
  // searched for repeats.
  const JsonPositions positions(source.text);
  if (const auto& repeated = positions.repeated_key()) {
    return Expectation{std::nullopt, path + ":" + std::to_string(repeated->key.line) + ":" +
                                         std::to_string(repeated->key.column) + ": field '" +
                                         repeated->path + "': given twice in one object"};
  }
  return Expectation{std::move(expect), ""};
}

Expectation expectation_of(const std::string& path, const std::string& text) {
  // Told not to throw, the parser gives a discarded value for bad text. That is no object, so no
  // expectation is found inside, and the run is left to say what is wrong with the scenario.
  const json document = json::parse(text, nullptr, false);
  std::optional<json> inside;
  if (document.is_object() && document.contains("expect")) inside = document["expect"];
  // Standard input has no path, so no file can lie beside it; the empty path keeps that search
  // from being made.
  const std::string beside_path = path == "-" ? std::string() : expectation_path(path);
  std::optional<Expectation> beside;
  if (!beside_path.empty()) beside = expectation_beside(beside_path);
  Expectation expectation;
  // Neither place takes precedence. A file beside that has a fault of its own counts as given too.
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

// What uncool-pc would give for the scenario: the status, standard error, the transcript.
RunResult run_for_check(const std::string& path, const ScenarioSource& source) {
  // A scenario that cannot be read still yields a result, with a status and a message, so an
  // expectation in the file beside it can be compared with that.
  RunResult run;
  if (!source.read) {
    run.status = kInvalidScenarioStatus;
    run.standard_error = "uncool-pc: cannot read " +
                         (path == "-" ? std::string("standard input") : path) + ": " +
                         source.reason + "\n";
    return run;
  }
  const ScenarioOutcome outcome = run_scenario_text(
      source.text, transcript_text, path == "-" ? kStandardInputName : std::string_view(path));
  run.status = outcome.status;
  if (!outcome.message.empty()) run.standard_error = outcome.message + "\n";
  if (!outcome.output.empty()) {
    json transcript = json::parse(outcome.output, nullptr, false);
    // Output that is not JSON is not kept as a transcript.
    if (!transcript.is_discarded()) run.transcript = std::move(transcript);
  }
  return run;
}

}  // namespace

std::string expectation_path(const std::string& scenario_path) {
  std::string base = scenario_path;
  // The longer suffix must be tried first, since it ends in the shorter one: "a.scenario.json"
  // gives "a.expect.json", not "a.scenario.expect.json". A name with neither suffix is kept whole,
  // so "a.txt" gives "a.txt.expect.json".
  for (std::string_view suffix : {".scenario.json", ".json"}) {
    if (base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  return base + ".expect.json";
}

int check_scenarios(const std::vector<std::string>& scenario_paths, std::ostream& out) {
  size_t failed = 0;
  for (const std::string& path : scenario_paths) {
    const ScenarioSource source = read_scenario_source(path);
    const Expectation expectation = expectation_of(path, source.text);
    std::vector<std::string> lines;
    if (expectation.expect) {
      lines = expectation_differences(*expectation.expect, run_for_check(path, source));
    } else {
      // A scenario that is not valid says why first: its fault may be what hides its expectation.
      const RunResult run = run_for_check(path, source);
      if (run.status == kInvalidScenarioStatus && !run.standard_error.empty()) {
        std::string said = run.standard_error;
        if (said.ends_with('\n')) said.pop_back();
        lines.push_back(printable_text("uncool-pc said: " + said));
      }
      // expectation_of sets a fault whenever it gives no expectation, so a line is added here and
      // the scenario counts as failed.
      lines.push_back(printable_text(expectation.fault));
    }
    const std::string name = printable_text(path);
    out << (lines.empty() ? "ok " : "FAIL ") << name << '\n';
    for (const std::string& line : lines) out << "  " << line << '\n';
    if (!lines.empty()) ++failed;
  }
  const size_t count = scenario_paths.size();
  out << "checked " << count << (count == 1 ? " scenario: " : " scenarios: ") << count - failed
      << " ok, " << failed << " failed\n";
  // One failure is enough for the failed status; an empty list of scenarios counts as held.
  return failed == 0 ? kExpectationsHeldStatus : kExpectationFailedStatus;
}

}  // namespace uncool::sim
