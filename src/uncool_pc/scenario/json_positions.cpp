#include "uncool_pc/scenario/json_positions.h"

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
  size_t path_length;          // of its own path, which its members' paths begin with
  bool on_target;              // its path begins the path looked for
  size_t index = 0;            // a list: the element being read
  std::set<std::string> keys;  // an object: the keys read so far (only when looking for them)
};

// Reads the text as far as it is JSON, keeping only the path of the value being read; stops at
// the value at the target path when one is given, else looks for a key given twice.
class Scan {
 public:
  Scan(std::string_view text, const std::string* target) : cursor_(text), target_(target) {}

  std::optional<JsonPositions::Place> found;
  std::optional<JsonPositions::RepeatedKey> repeated;

  void run() {
    enum class Next { kValue, kKey, kAfterValue };
    Next next = Next::kValue;
    bool on_target = true;  // the path of the value about to be read begins the target
    std::optional<TextPosition> key;
    for (;;) {
      cursor_.skip_blanks();
      if (cursor_.done()) return;
      if (next == Next::kValue) {
        if (target_ && on_target && path_.size() == target_->size()) {
          found = JsonPositions::Place{cursor_.position(), key};
          return;
        }
        key.reset();
        const char c = cursor_.peek();
        if (c == '{' || c == '[') {
          cursor_.advance();
          open_.push_back(Open{c == '[', path_.size(), on_target, 0, {}});
          cursor_.skip_blanks();
          if (cursor_.done()) return;
          if (cursor_.peek() == (c == '[' ? ']' : '}')) {
            cursor_.advance();
            close();
            next = Next::kAfterValue;
          } else if (c == '[') {
            on_target = enter("[0]");
          } else {
            next = Next::kKey;
          }
          continue;
        }
        if (!(c == '"' ? cursor_.skip_string() : cursor_.skip_scalar())) return;
        next = Next::kAfterValue;
      } else if (next == Next::kKey) {
        if (cursor_.peek() != '"') return;
        const TextPosition key_at = cursor_.position();
        const size_t from = cursor_.offset();
        if (!cursor_.skip_string()) return;
        const std::string name = key_text(cursor_.slice(from, cursor_.offset()));
        on_target = enter(open_.back().path_length == 0 ? name : "." + name);
        if (!target_ && !open_.back().keys.insert(name).second && !repeated) {
          repeated = JsonPositions::RepeatedKey{path_, key_at};
          return;
        }
        cursor_.skip_blanks();
        if (cursor_.done() || cursor_.peek() != ':') return;
        cursor_.advance();
        key = key_at;
        next = Next::kValue;
      } else {
        if (open_.empty()) return;
        Open& innermost = open_.back();
        const char c = cursor_.peek();
        if (c == ',') {
          cursor_.advance();
          if (innermost.list) {
            on_target = enter("[" + std::to_string(++innermost.index) + "]");
            next = Next::kValue;
          } else {
            next = Next::kKey;
          }
        } else if (c == (innermost.list ? ']' : '}')) {
          cursor_.advance();
          close();
        } else {
          return;
        }
      }
    }
  }

 private:
  // The path becomes that of the innermost open value's member or element; whether it still
  // begins the target. Only the part it adds is compared, so a long path costs once.
  bool enter(const std::string& step) {
    const Open& parent = open_.back();
    path_.resize(parent.path_length);
    path_ += step;
    return target_ && parent.on_target &&
           target_->compare(parent.path_length, step.size(), step) == 0 &&
           target_->size() >= path_.size();
  }
  void close() {
    path_.resize(open_.back().path_length);
    open_.pop_back();
  }

  Cursor cursor_;
  const std::string* target_;
  std::vector<Open> open_;
  std::string path_;
};

}  // namespace

JsonPositions::JsonPositions(std::string_view text) : text_(text) {
  Scan scan(text, nullptr);
  scan.run();
  repeated_key_ = std::move(scan.repeated);
}

std::optional<JsonPositions::Place> JsonPositions::find(const std::string& path) const {
  Scan scan(text_, &path);
  scan.run();
  return scan.found;
}

}  // namespace uncool::sim
