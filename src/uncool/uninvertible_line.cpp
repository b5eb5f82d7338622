/*
 * Builds the line that says which characters make uncool.ltr impossible to undo, from the
 * collisions PairWatch gathered, naming the first few and counting the rest.
 */
#include "uncool/uninvertible_line.h"

#include <algorithm>

#include "platform/host/shell_word.h"

namespace uncool::host {

namespace {

// More would not fit a line; the count of the others is given.
constexpr size_t kCharactersNamed = 3;

std::string character_word(uint8_t character) {
  return shell_word(std::string_view(reinterpret_cast<const char*>(&character), 1));
}

std::string line_word(uint64_t line) {
  return line != 0 ? " (line " + std::to_string(line) + ")" : std::string();
}

}  // namespace

std::string uninvertible_line(const PairWatch& pairs, std::string_view table) {
  const auto& collisions = pairs.collisions();
  if (collisions.empty()) return {};
  std::string line = "uncool: uncool.ltr does not undo " + shell_word(table) + ": there ";
  const size_t named = std::min(collisions.size(), kCharactersNamed);
  for (size_t i = 0; i < named; ++i) {
    const PairWatch::Collision& collision = collisions[i];
    if (i > 0) line += "; ";
    line += character_word(collision.replacing) + " replaces both " +
            character_word(collision.replaced[0]) + line_word(collision.lines[0]) + " and " +
            character_word(collision.replaced[1]) + line_word(collision.lines[1]);
  }
  // With five collisions three are named and "; and 2 more replace more than one" follows. Where
  // the watch stopped looking, the count is only a lower bound, hence "at least".
  if (collisions.size() > named) {
    line += "; and " + std::string(pairs.stopped_looking() ? "at least " : "") +
            std::to_string(collisions.size() - named) + " more replace more than one";
  }
  return line + "\n";
}

}  // namespace uncool::host
