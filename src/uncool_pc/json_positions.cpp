#include "uncool_pc/json_positions.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace uncool::sim {
namespace {

// The text byte by byte, with the place of the next one.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {
    // The JSON library skips a byte-order mark at the start.
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }

  bool done() const { return at_ >= text_.size(); }
  char peek() const { return text_[at_]; }
  size_t offset() const { return at_; }
  const TextPosition& position() const { return position_; }
  std::string_view slice(size_t from, size_t to) const { return text_.substr(from, to - from); }

  void advance() { position_.step_over(static_cast<unsigned char>(text_[at_++])); }
  void skip_blanks() {
    while (!done() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      advance();
  }
  // Past a string from its opening quote; false when it does not end.
  bool skip_string() {
    advance();
    while (!done()) {
      const char c = peek();
      advance();
      if (c == '"') return true;
      if (c == '\\') {
        if (done()) return false;
        advance();
      }
    }
    return false;
  }
  // Past a number or a literal; false when there is none.
  bool skip_scalar() {
    const size_t from = at_;
    while (!done()) {
      const char c = peek();
      if (c == ',' || c == ']' || c == '}' || c == ':' || c == ' ' || c == '\t' || c == '\n' ||
          c == '\r' || c == '"' || c == '[' || c == '{')
        break;
      advance();
    }
    return at_ > from;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
  TextPosition position_;
};

// A key as the JSON library reads it, from its text with the quotes.
std::string key_text(std::string_view quoted) {
  const std::string_view inner = quoted.substr(1, quoted.size() - 2);
  if (inner.find('\\') == std::string_view::npos) return std::string(inner);
  const auto decoded = nlohmann::json::parse(quoted, nullptr, false);
  return decoded.is_string() ? decoded.get<std::string>() : std::string(inner);
}

// An object or a list being read. Kept on a stack of its own rather than in the call stack, so
// that however deep the text nests, reading it cannot run out of stack.
struct Open {
  bool list;
  std::string path;
  size_t index = 0;            // a list: the element being read
  std::set<std::string> keys;  // an object: the keys read so far
};

std::string member_path(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}

std::string element_path(const std::string& parent, size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

}  // namespace

JsonPositions::JsonPositions(std::string_view text) {
  Cursor cursor(text);
  std::vector<Open> open;
  enum class Next { kValue, kKey, kAfterValue };
  Next next = Next::kValue;
  std::string path;
  std::optional<TextPosition> key;
  for (;;) {
    cursor.skip_blanks();
    if (cursor.done()) return;
    if (next == Next::kValue) {
      places_[path] = Place{cursor.position(), key};
      key.reset();
      const char c = cursor.peek();
      if (c == '{' || c == '[') {
        cursor.advance();
        open.push_back(Open{c == '[', path, 0, {}});
        cursor.skip_blanks();
        if (cursor.done()) return;
        if (cursor.peek() == (c == '[' ? ']' : '}')) {
          cursor.advance();
          open.pop_back();
          next = Next::kAfterValue;
        } else if (c == '[') {
          path = element_path(open.back().path, 0);
        } else {
          next = Next::kKey;
        }
        continue;
      }
      if (!(c == '"' ? cursor.skip_string() : cursor.skip_scalar())) return;
      next = Next::kAfterValue;
    } else if (next == Next::kKey) {
      if (cursor.peek() != '"') return;
      const TextPosition key_at = cursor.position();
      const size_t from = cursor.offset();
      if (!cursor.skip_string()) return;
      const std::string name = key_text(cursor.slice(from, cursor.offset()));
      path = member_path(open.back().path, name);
      if (!open.back().keys.insert(name).second && !repeated_key_) {
        repeated_key_ = RepeatedKey{path, key_at};
      }
      cursor.skip_blanks();
      if (cursor.done() || cursor.peek() != ':') return;
      cursor.advance();
      key = key_at;
      next = Next::kValue;
    } else {
      if (open.empty()) return;
      Open& innermost = open.back();
      const char c = cursor.peek();
      if (c == ',') {
        cursor.advance();
        if (innermost.list) {
          path = element_path(innermost.path, ++innermost.index);
          next = Next::kValue;
        } else {
          next = Next::kKey;
        }
      } else if (c == (innermost.list ? ']' : '}')) {
        cursor.advance();
        open.pop_back();
      } else {
        return;
      }
    }
  }
}

const JsonPositions::Place* JsonPositions::find(const std::string& path) const {
  const auto found = places_.find(path);
  return found == places_.end() ? nullptr : &found->second;
}

}  // namespace uncool::sim
