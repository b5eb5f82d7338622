/*
 * Builds whole HTML pages as strings, for a single run or for a suite of verdicts, with one head
 * and style sheet shared by both. A screen is drawn by reading the simulated video cell by cell,
 * turning each attribute into class names and each byte into an escaped glyph. Those class names
 * must match the rules the style sheet generates, since no colour is written on a cell itself.
 * Names, counts, summaries and difference lines are escaped where they are inserted, so callers
 * pass them raw; screen markup is inserted as it stands.
 */
#include "uncool_pc/view/html_page.h"

#include "platform/bios_video.h"
#include "uncool_pc/view/cp437_glyphs.h"
#include "uncool_pc/view/run_view.h"
#include "uncool_pc/view/xml_text.h"

namespace uncool::sim {
namespace {

// The sixteen colours of a PC's text modes, as the adapters' digital-to-analogue converters
// give them by default (brown, not dark yellow, for 6).
constexpr const char* kPcColours[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

std::string styles() {
  std::string css =
      "body{font-family:sans-serif;margin:1em;background:#fff;color:#000}"
      "pre.screen{font-family:monospace;line-height:1.15;background:#000;display:inline-block;"
      "padding:.3em;margin:.3em 0}"
      "pre.screen span.u{text-decoration:underline}"
      "pre.screen span.cursor{box-shadow:inset 0 -.2em currentColor}"
      "pre.summary{font-family:monospace}"
      ".verdict{font-family:monospace;font-weight:bold;padding:0 .3em}"
      ".held .verdict{background:#cfc}.failed .verdict{background:#fcc}"
      "ul.differences{font-family:monospace}";
  for (int colour = 0; colour < 16; ++colour) {
    css += "pre.screen .f" + std::to_string(colour) + "{color:" + kPcColours[colour] + "}";
  }
  // Eight backgrounds are enough: attribute_classes takes the background from three bits, so it
  // never names a class above b7, while brightness lifts a foreground as far as f15.
  for (int colour = 0; colour < 8; ++colour) {
    css += "pre.screen .b" + std::to_string(colour) + "{background:" + kPcColours[colour] + "}";
  }
  return css;
}

std::string page_begins(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         xml_text(title) + "</title>\n<style>" + styles() + "</style>\n</head>\n<body>\n";
}

constexpr char kPageEnds[] = "</body>\n</html>\n";

// The classes that draw an attribute. Blinking is not modelled, so bit 7 draws nothing. A
// monochrome display shows black on a lit background, nothing, underlined or plain text, bright
// or not, in its one colour.
std::string attribute_classes(uint8_t attribute, bool monochrome) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  const int bright = (attribute & 0x08) != 0 ? 8 : 0;
  if (monochrome) {
    // Tested before the plain black case below, which would otherwise turn reverse video into
    // black on black. The bright bit is ignored here: 70h and 78h both give "f0 b7".
    if (foreground == 0 && background == 7) return "f0 b7";
    if (foreground == 0) return "f0 b0";
    // Any other background is dropped, so 17h gives "f7 b0". Underlining needs foreground 1 on
    // background 0: 09h gives "f15 b0 u", but 79h only "f15 b0".
    const std::string lit = "f" + std::to_string(7 + bright) + " b0";
    return foreground == 1 && background == 0 ? lit + " u" : lit;
  }
  // For example, 1Eh has foreground 6, the bright bit and background 1, which gives "f14 b1".
  return "f" + std::to_string(foreground + bright) + " b" + std::to_string(background);
}

std::string glyph_html(uint8_t character) { return xml_text(utf8_of(cp437_glyph(character))); }

std::string summary_html(const std::string& summary) {
  return "<pre class=\"summary\">" + xml_text(summary) + "</pre>\n";
}

}  // namespace

std::string html_screen(const SimMachine& sim) {
  const SimVideo& video = sim.video();
  const int page = video.page();
  const int columns = video.columns();
  const bool cursor_shown = (video.shape_start() & platform::kCursorHiddenBit) == 0;
  // No row is -1, so a hidden cursor matches no cell in the loop below.
  const int cursor_row = cursor_shown ? video.cursor_row(page) : -1;
  const int cursor_column = video.cursor_column(page);
  const bool monochrome = video.monochrome_display();
  std::string html = "<pre class=\"screen\" data-columns=\"" + std::to_string(columns) + "\">";
  for (int row = 0; row < SimVideo::kRows; ++row) {
    html += "<span class=\"row\">";
    // Starts empty in each row, and no attribute gives empty classes, so the first cell opens a
    // span and no run crosses into the next row.
    std::string open;  // the classes of the run being written
    for (int column = 0; column < columns; ++column) {
      const SimVideo::Cell& cell = video.cell(page, row, column);
      std::string classes = attribute_classes(cell.attribute, monochrome);
      const bool cursor = row == cursor_row && column == cursor_column;
      if (cursor) classes += " cursor";
      if (classes != open || cursor) {
        if (!open.empty()) html += "</span>";
        html += "<span class=\"" + classes + "\">";
        // After the cursor's cell this holds " cursor" too, so the next cell differs even with the
        // same attribute and starts a new span; the cursor's bar stays under one cell.
        open = classes;
      }
      html += glyph_html(cell.character);
    }
    if (!open.empty()) html += "</span>";
    html += "</span>\n";
  }
  html += "</pre>\n";
  return html;
}

std::string html_view_page(const SimMachine& sim, const RunEnd& end, const std::string& name) {
  return page_begins("uncool-pc --view " + name) + "<h1>" + xml_text(name) + "</h1>\n" +
         html_screen(sim) + summary_html(run_summary(sim, end)) + kPageEnds;
}

std::string html_suite_page(const std::vector<CheckVerdict>& verdicts, const std::string& count) {
  std::string html = page_begins("uncool-pc --check: " + count);
  html += "<h1>uncool-pc --check</h1>\n<p class=\"count\">" + xml_text(count) + "</p>\n";
  std::string failed;
  for (size_t i = 0; i < verdicts.size(); ++i) {
    if (verdicts[i].held()) continue;
    // The link must use the same numbering as the section ids below: the verdict at index 2 links
    // to #s3. Scenarios are told apart by position, so two of the same name still have separate
    // targets.
    failed += "<li><a href=\"#s" + std::to_string(i + 1) + "\">" + xml_text(verdicts[i].name) +
              "</a></li>\n";
  }
  if (!failed.empty()) html += "<h2>Failed</h2>\n<ul class=\"failed-list\">\n" + failed + "</ul>\n";
  for (size_t i = 0; i < verdicts.size(); ++i) {
    const CheckVerdict& verdict = verdicts[i];
    html += "<section class=\"scenario " + std::string(verdict.held() ? "held" : "failed") +
            "\" id=\"s" + std::to_string(i + 1) + "\">\n<h2><span class=\"verdict\">" +
            (verdict.held() ? "ok" : "FAIL") + "</span> " + xml_text(verdict.name) + "</h2>\n";
    if (!verdict.held()) {
      html += "<ul class=\"differences\">\n";
      for (const std::string& line : verdict.lines) html += "<li>" + xml_text(line) + "</li>\n";
      html += "</ul>\n";
    }
    // The stored screen goes in unescaped, so it must already be markup; an empty one means there
    // is no screen to show.
    html += verdict.screen_html.empty() ? "<p class=\"no-screen\">no screen: it did not run</p>\n"
                                        : verdict.screen_html;
    html += "</section>\n";
  }
  return html + kPageEnds;
}

}  // namespace uncool::sim
