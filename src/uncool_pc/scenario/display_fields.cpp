// The display: its adapter, mode, page, cursor and cursor shape, and the text already on the
// screen when the program starts.
#include <tuple>

#include "uncool_pc/scenario/scenario_fields.h"

namespace uncool::sim {

// The mode the display starts in when the scenario names none: 7, monochrome text, for the four
// adapters listed, and 3, colour text, for the rest.
uint8_t default_video_mode(DisplayAdapter adapter) {
  switch (adapter) {
    case DisplayAdapter::kMda:
    case DisplayAdapter::kEgaMono:
    case DisplayAdapter::kHercules:
    case DisplayAdapter::kInColor:
      return 7;
    default:
      return 3;
  }
}

namespace scenario_fields {
namespace {

constexpr std::array<std::pair<std::string_view, DisplayAdapter>, 8> kAdapters{{
    {"mda", DisplayAdapter::kMda},
    {"cga", DisplayAdapter::kCga},
    {"ega-mono", DisplayAdapter::kEgaMono},
    {"ega-colour", DisplayAdapter::kEgaColour},
    {"mcga", DisplayAdapter::kMcga},
    {"vga", DisplayAdapter::kVga},
    {"hercules", DisplayAdapter::kHercules},
    {"incolor", DisplayAdapter::kInColor},
}};

DisplaySetup parse_display(const Field& field) {
  field.expect_object({"adapter", "mode", "page", "cursor", "shape", "compaq"});
  DisplaySetup display;
  if (field.has("adapter")) display.adapter = field.member("adapter").one_of(kAdapters);
  // The adapter has to be read before this, because the default depends on it: "hercules" without
  // a mode gives 7, while "hercules" with mode 3 keeps 3.
  display.mode =
      field.has("mode") ? field.member("mode").byte_value() : default_video_mode(display.adapter);
  if (field.has("page"))
    display.page = static_cast<uint8_t>(field.member("page").whole_number(0, 7));
  // Reads a list of exactly two numbers, each from 0 to its own maximum. The length is checked
  // before the elements are touched, and the casts lose nothing as long as callers pass maxima up
  // to 255.
  auto pair = [](const Field& f, int64_t first_max, int64_t second_max) {
    f.expect_array();
    if (f.value().size() != 2) f.fail("expected a list of two whole numbers");
    return std::pair{static_cast<uint8_t>(f.element(0).whole_number(0, first_max)),
                     static_cast<uint8_t>(f.element(1).whole_number(0, second_max))};
  };
  if (field.has("cursor")) {
    // Row first, then column, both counted from 0: [24, 79] is the last cell of a screen of 25
    // rows by 80 columns.
    std::tie(display.cursor_row, display.cursor_column) = pair(field.member("cursor"), 24, 79);
  }
  if (field.has("shape")) {
    std::tie(display.shape_start, display.shape_end) = pair(field.member("shape"), 255, 255);
  }
  if (field.has("compaq")) display.compaq = field.member("compaq").boolean();
  return display;
}

}  // namespace

void read_display_fields(const Field& scenario, Scenario& s) {
  if (scenario.has("display")) s.display = parse_display(scenario.member("display"));
  if (scenario.has("screen")) {
    s.screen = byte_strings(scenario.member("screen"));
    // The same 25 by 80 bounds as the cursor's, but here they are counts. Fewer or shorter rows
    // are accepted and kept as given, without padding.
    if (s.screen.size() > 25) scenario.member("screen").fail("more than 25 rows");
    for (size_t i = 0; i < s.screen.size(); ++i) {
      if (s.screen[i].size() > 80)
        scenario.member("screen").element(i).fail("longer than 80 characters");
    }
  }
}

}  // namespace scenario_fields
}  // namespace uncool::sim
