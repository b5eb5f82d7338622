#include "uncool_pc/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "uncool_pc/nearest_option.h"

// Where the build installs the documents; set by the build.
#ifndef UNCOOL_DOC_DIR
#define UNCOOL_DOC_DIR "/usr/share/doc/uncool"
#endif

namespace uncool::sim {

const std::string_view kUncoolPcHelp =
    "Usage: uncool-pc [--view [--html]] SCENARIO.json\n"
    "       uncool-pc --check [-j N] [--tap] [--junit FILE] [--html FILE] PATH...\n"
    "Runs uncool on a simulated PC built from the scenario and prints what\n"
    "happened: a JSON transcript of the run or, with --view, the screen as it\n"
    "stood at the end and a few lines about the run. A SCENARIO.json of \"-\"\n"
    "is read from standard input.\n"
    "\n"
    "  --view        show the screen and a summary instead of the transcript,\n"
    "                fitted to the terminal\n"
    "  --view --html the same as one self-contained HTML page\n"
    "  --check       run each scenario and compare the run with what it expects\n"
    "                (its \"expect\" field, or NAME.expect.json beside it): a line\n"
    "                \"ok NAME\" or \"FAIL NAME\" and what differs, then a count; a\n"
    "                folder stands for every *.scenario.json below it\n"
    "  -j, --jobs N  run N scenarios at once (by default one for each core)\n"
    "  --tap         write the check in the Test Anything Protocol instead\n"
    "  --junit FILE  also write the check to FILE as a JUnit XML report\n"
    "  --html FILE   also write every scenario, its verdict, its differences\n"
    "                and its final screen to FILE as one HTML page\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Exit status: 0 when the run completed, whatever the program's own exit\n"
    "code (the transcript's exit_code); 2 when the scenario cannot be read or\n"
    "is not valid; 3 when the program waits for ever for something the\n"
    "scenario never brings; 4 when standard output (or a report's file) did\n"
    "not take what was written. With --check: 0 when every expectation holds,\n"
    "1 otherwise.\n"
    "\n"
    "The scenario guide: " UNCOOL_DOC_DIR
    "/scenario.md.\n"
    "The manual: man uncool-pc.\n";

const std::string_view kUncoolPcUsageHint =
    "Usage: uncool-pc [--view [--html]] SCENARIO.json\n"
    "       uncool-pc --check [-j N] [--tap] [--junit FILE] [--html FILE] PATH...\n"
    "Try 'uncool-pc --help' for more information.\n";

namespace {

constexpr std::array<std::string_view, 9> kOptions = {
    "--view", "--check", "--html", "--jobs", "--junit", "--tap", "--help", "--version", "-j"};

// The most jobs that may be asked for: far more than any machine's cores, and few enough threads
// for any system to start.
constexpr unsigned kMostJobs = 1024;

UncoolPcRequest refused(std::string fault) {
  UncoolPcRequest request;
  request.fault = std::move(fault);
  return request;
}

std::string unknown(std::string_view word) {
  std::string fault = "unknown option '" + std::string(word) + "'";
  const std::string_view name = word.substr(0, word.find('='));
  if (const auto nearest = nearest_option(name, kOptions)) {
    fault += "; did you mean '" + std::string(*nearest) + "'?";
  }
  return fault;
}

std::optional<unsigned> jobs_from(std::string_view text) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (error != std::errc() || end != text.data() + text.size() || jobs == 0 || jobs > kMostJobs)
    return std::nullopt;
  return jobs;
}

}  // namespace

UncoolPcRequest read_uncool_pc_command_line(int argument_count, const char* const* arguments) {
  using Kind = UncoolPcRequest::Kind;
  const std::vector<std::string_view> words(arguments + 1, arguments + argument_count);
  UncoolPcRequest request;
  bool view = false, check = false, html = false, tap = false;
  std::optional<std::string> jobs_word, junit, html_file;
  std::vector<std::string> named;
  bool options_end = false;
  // With --check, --html names the page's file; with --view, it asks for the page instead.
  const auto options_stop = std::find(words.begin(), words.end(), "--");
  const bool checking = std::find(words.begin(), options_stop, "--check") != options_stop;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (options_end || word == "-" || !word.starts_with("-")) {
      named.emplace_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    if (word == "--help" || word == "--version") {
      if (words.size() != 1) return refused(std::string(word) + " goes alone");
      return {word == "--help" ? Kind::kHelp : Kind::kVersion, false, false, {}, {}, {}};
    }
    // An option that takes a value: as the next word, or after "=" (after -j, joined).
    const auto value_of = [&](std::string_view option) -> std::optional<std::string> {
      if (word.size() > option.size() && option == "-j" && word.starts_with("-j"))
        return std::string(word.substr(2));
      if (word.starts_with(option) && word.size() > option.size() && word[option.size()] == '=')
        return std::string(word.substr(option.size() + 1));
      if (word != option) return std::nullopt;
      if (i + 1 == words.size()) return std::nullopt;
      return std::string(words[++i]);
    };
    const auto takes_value = [&](std::string_view option) {
      return word == option || word.starts_with(std::string(option) + "=") ||
             (option == "-j" && word.starts_with("-j"));
    };
    if (word == "--view") {
      view = true;
    } else if (word == "--check") {
      check = true;
    } else if (word == "--tap") {
      tap = true;
    } else if (takes_value("-j") || takes_value("--jobs")) {
      jobs_word = value_of(word.starts_with("-j") ? "-j" : "--jobs");
      if (!jobs_word) return refused(std::string(word) + " wants a number of jobs");
    } else if (takes_value("--junit")) {
      junit = value_of("--junit");
      if (!junit || junit->empty()) return refused("--junit wants the report's file");
    } else if (word == "--html" && !checking) {
      html = true;  // the page goes to standard output
    } else if (takes_value("--html")) {
      html_file = value_of("--html");
      if (!html_file || html_file->empty()) return refused("--html wants the page's file");
    } else {
      return refused(unknown(word));
    }
  }
  if (view && check) return refused("--view and --check do not go together");
  if (!check) {
    if (tap) return refused("--tap goes with --check");
    if (jobs_word) return refused("-j goes with --check");
    if (junit) return refused("--junit goes with --check");
  }
  if ((html && !view) || (html_file && !check)) {
    return refused("--html goes with --view, or --html FILE with --check");
  }
  if (check) {
    if (named.empty()) return refused("--check wants scenarios to check");
    request.kind = Kind::kCheck;
    request.check.named = std::move(named);
    request.check.tap = tap;
    if (jobs_word) {
      const auto jobs = jobs_from(*jobs_word);
      if (!jobs) {
        return refused("-j wants a number of jobs from 1 to " + std::to_string(kMostJobs) +
                       ", not '" + *jobs_word + "'");
      }
      request.check.jobs = *jobs;
    }
    request.check.junit_path = junit.value_or("");
    request.check.html_path = html_file.value_or("");
    return request;
  }
  if (named.size() != 1) return refused("");
  request.kind = Kind::kRun;
  request.view = view;
  request.html = html;
  request.scenario = std::move(named.front());
  return request;
}

}  // namespace uncool::sim
