// Sequences of string operations against a plain model of the room accounting: every
// reservation succeeds exactly when the model says it fits, lands where the model says, and 14
// is raised exactly when it does not fit; 5 and 15 exactly on their conditions. Every value
// holds the bytes a plain string holds, and a failing operation changes nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "errors/run_time_error.h"
#include "fuzz_check.h"
#include "room_model.h"
#include "strings/string_operations.h"
#include "strings/string_space.h"

namespace uncool {
namespace {

using fuzzing::check;
using fuzzing::RoomModel;

// The fuzzer's bytes, taken one at a time; 0 once they are used up.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t word() { return static_cast<int16_t>(byte() | (byte() << 8)); }
  // Mostly short lengths, now and then one near the largest value.
  int16_t length() {
    const uint8_t b = byte();
    if (b < 224) return b;
    return static_cast<int16_t>(32767 - (b - 224) * 64 - byte());
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A value as the model sees it: its bytes and the header of its block (0: the empty string).
struct Modelled {
  std::string bytes;
  int32_t header = 0;
};

class Sequence {
 public:
  explicit Sequence(int32_t capacity) : space_(capacity), model_(capacity) {}

  // Runs one operation; false once a run-time error was raised, which ends a program.
  bool step(Input& in) {
    switch (in.byte() % 8) {
      case 0: {
        std::string bytes(static_cast<size_t>(in.length()), static_cast<char>(in.byte()));
        return make(bytes);
      }
      case 1:
        return left(in);
      case 2:
        return middle(in);
      case 3:
        return join(in);
      case 4:
        return compare(in);
      case 5:
        return length_of(in);
      case 6:
        return assign(in);
      default:
        return drop(in);
    }
  }

  void check_agreement() const {
    check(space_.bytes_in_use() == model_.bytes_in_use(), "room in use as the model counts it");
    check(space_.released_block_sizes() == model_.released_sizes(),
          "released blocks as the model lists them");
    for (size_t i = 0; i < variables_.size(); ++i) check_value(variables_[i].value(), models_[i]);
    for (const auto& [temporary, modelled] : temporaries_) check_value(temporary.value(), modelled);
  }

 private:
  // An operand: the most recent temporary when the selector asks for one and there is one,
  // else a variable. A temporary is handed over, so the operation consumes it.
  struct Picked {
    StringOperand operand;
    Modelled modelled;
    bool temporary;
  };
  Picked pick(Input& in) {
    const uint8_t selector = in.byte();
    if (selector < 128 && !temporaries_.empty()) {
      auto [temporary, modelled] = std::move(temporaries_.back());
      temporaries_.pop_back();
      return {StringOperand(std::move(temporary)), modelled, true};
    }
    const size_t index = selector % variables_.size();
    return {StringOperand(variables_[index]), models_[index], false};
  }

  void check_value(StringValue value, const Modelled& modelled) const {
    const auto bytes = space_.bytes(value);
    check(std::string(bytes.begin(), bytes.end()) == modelled.bytes, "a value holds its bytes");
    check(modelled.header == 0 ? value.length == 0
                               : value.address == modelled.header + RoomModel::kOverhead,
          "a value lies where the model placed it");
  }

  // Runs an operation that reserves `size` bytes; false when it raised. The expected error is
  // `precondition` when not 0, else 14 exactly when the model finds no room.
  template <class Operation>
  bool run(int16_t precondition, int32_t size, std::optional<int32_t>& header,
           Operation&& operation) {
    const int32_t in_use = space_.bytes_in_use();
    const auto released = space_.released_block_sizes();
    const std::array<Modelled, 4> before = models_;
    int16_t expected = precondition;
    if (expected == 0) {
      header = model_.reserve(size);
      if (!header) expected = error::kNoStringSpace;
    }
    int16_t raised = 0;
    try {
      operation();
    } catch (const RunTimeError& error) {
      raised = error.number();
    }
    check(raised == expected, "the operation raises exactly what the model expects");
    if (raised == 0) return true;
    check(space_.bytes_in_use() == in_use && space_.released_block_sizes() == released,
          "a failing operation takes no room and gives none back");
    for (size_t i = 0; i < variables_.size(); ++i) check_value(variables_[i].value(), before[i]);
    return false;
  }

  void release_modelled(const Picked& picked) {
    if (picked.temporary) model_.release(picked.modelled.header);
  }

  bool make(const std::string& bytes) {
    std::optional<int32_t> header;
    Temporary result;
    if (!run(0, static_cast<int32_t>(bytes.size()), header, [&] {
          result =
              make_string(space_, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        })) {
      return false;
    }
    temporaries_.emplace_back(std::move(result), Modelled{bytes, *header});
    return true;
  }

  bool left(Input& in) {
    Picked s = pick(in);
    const int16_t count = in.word();
    const std::string part =
        count < 0 ? "" : s.modelled.bytes.substr(0, static_cast<size_t>(count));
    std::optional<int32_t> header;
    Temporary result;
    if (!run(count < 0 ? error::kArgumentOutOfRange : 0, static_cast<int32_t>(part.size()), header,
             [&] { result = left_part(space_, std::move(s.operand), count); })) {
      return false;
    }
    release_modelled(s);
    temporaries_.emplace_back(std::move(result), Modelled{part, *header});
    return true;
  }

  bool middle(Input& in) {
    Picked s = pick(in);
    const int16_t start = static_cast<int16_t>(in.word() % 300);
    const int16_t count = in.word();
    const bool wrong = count < 0 || start < 1;
    std::string part;
    if (!wrong && static_cast<size_t>(start - 1) < s.modelled.bytes.size()) {
      part = s.modelled.bytes.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
    }
    std::optional<int32_t> header;
    Temporary result;
    if (!run(wrong ? error::kArgumentOutOfRange : 0, static_cast<int32_t>(part.size()), header,
             [&] { result = middle_part(space_, std::move(s.operand), start, count); })) {
      return false;
    }
    release_modelled(s);
    temporaries_.emplace_back(std::move(result), Modelled{part, *header});
    return true;
  }

  bool join(Input& in) {
    Picked a = pick(in);
    Picked b = pick(in);
    const std::string joined = a.modelled.bytes + b.modelled.bytes;
    const bool too_long = joined.size() > static_cast<size_t>(kMaxStringLength);
    std::optional<int32_t> header;
    Temporary result;
    if (!run(too_long ? error::kStringTooLong : 0, static_cast<int32_t>(joined.size()), header,
             [&] { result = concatenate(space_, std::move(a.operand), std::move(b.operand)); })) {
      return false;
    }
    release_modelled(b);
    release_modelled(a);
    temporaries_.emplace_back(std::move(result), Modelled{joined, *header});
    return true;
  }

  bool compare(Input& in) {
    Picked a = pick(in);
    Picked b = pick(in);
    const bool equal = strings_equal(space_, std::move(a.operand), std::move(b.operand));
    check(equal == (a.modelled.bytes == b.modelled.bytes), "equal exactly when the bytes are");
    release_modelled(b);
    release_modelled(a);
    return true;
  }

  bool length_of(Input& in) {
    Picked s = pick(in);
    check(string_length(space_, std::move(s.operand)) ==
              static_cast<int16_t>(s.modelled.bytes.size()),
          "the length of a value");
    release_modelled(s);
    return true;
  }

  bool assign(Input& in) {
    const size_t target = in.byte() % variables_.size();
    Picked s = pick(in);
    std::optional<int32_t> header = s.modelled.header;
    const int32_t copied = s.temporary ? 0 : static_cast<int32_t>(s.modelled.bytes.size());
    if (!run(0, copied, header,
             [&] { assign_string(space_, variables_[target], std::move(s.operand)); })) {
      return false;
    }
    if (s.temporary) header = s.modelled.header;
    model_.release(models_[target].header);
    models_[target] = Modelled{s.modelled.bytes, *header};
    return true;
  }

  // A consumer that only gives the room back, as `write_line` and `open_file` do.
  bool drop(Input& in) {
    if (temporaries_.empty()) return true;
    Picked s = pick(in);
    release_operand(space_, s.operand);
    release_modelled(s);
    return true;
  }

  StringSpace space_;
  RoomModel model_;
  std::array<StringVariable, 4> variables_;
  std::array<Modelled, 4> models_;
  std::vector<std::pair<Temporary, Modelled>> temporaries_;
};

}  // namespace
}  // namespace uncool

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uncool::Input in(data, size);
  // From the bookkeeping alone to the full 65,536 bytes; small spaces fill soonest.
  const uint8_t scale = in.byte();
  const int32_t capacity =
      scale < 128 ? 16 + scale * 8 + in.byte() % 8 : 16 + (scale - 128) * 512 + in.byte() * 2;
  uncool::Sequence sequence(std::min(capacity, uncool::StringSpace::kMaxCapacity));
  for (int steps = 0; steps < 4000 && !in.empty(); ++steps) {
    if (!sequence.step(in)) break;
    sequence.check_agreement();
  }
  return 0;
}
