#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uncool_pc/scenario/text_position.h"

namespace uncool::sim {

// Where each value of a JSON text stands, by the path that names it in the scenario's messages:
// "tail", "display.cursor[1]", "files.SUB\NAME"; the whole document is "". The JSON library
// keeps no positions, so this reads the text again for them: once for a key given twice, and
// once for each place asked for, keeping no more than the path it stands at. The text must
// outlive it.
class JsonPositions {
 public:
  struct Place {
    TextPosition value;               // the value's first character
    std::optional<TextPosition> key;  // an object's member: its key's opening quote
  };
  struct RepeatedKey {
    std::string path;  // the member's path
    TextPosition key;  // where the key comes the second time
  };

  // Reads the text as far as it is JSON; a text the JSON library accepted is read whole.
  explicit JsonPositions(std::string_view text);

  // The place of the value at the path; nothing for a path the text does not hold.
  std::optional<Place> find(const std::string& path) const;
  // The first key given twice in one object, if any.
  const std::optional<RepeatedKey>& repeated_key() const { return repeated_key_; }

 private:
  std::string_view text_;
  std::optional<RepeatedKey> repeated_key_;
};

}  // namespace uncool::sim
