// Writes the tables that the profile of uncool is taken on, the same bytes on every build:
//   mixed.ltr  CR LF lines, 70% pairs, 10% comments, the rest of other lengths
//   long.ltr   lines of 200 to 2,000 bytes, one in a hundred a pair
// Usage: training_tables DIRECTORY

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr size_t kTableBytes = 1 << 20;

// A fixed sequence (a 64-bit linear congruential generator): the profile must not change from
// one build to the next.
class Sequence {
 public:
  uint32_t below(uint32_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>((state_ >> 33) % bound);
  }
  // A printable byte other than '/', so that only comments begin with "//".
  char letter() {
    const char byte = static_cast<char>(0x21 + below(0x7F - 0x21));
    return byte == '/' ? 'x' : byte;
  }

 private:
  uint64_t state_ = 1986;
};

std::string letters(Sequence& sequence, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text += sequence.letter();
  return text;
}

std::string mixed_line(Sequence& sequence) {
  const uint32_t kind = sequence.below(10);
  if (kind < 7) return letters(sequence, 2);
  if (kind < 8) return "// " + letters(sequence, 3 + sequence.below(35));
  const uint32_t length = sequence.below(35);
  return letters(sequence, length == 2 ? 0 : length);
}

std::string long_line(Sequence& sequence) {
  if (sequence.below(100) == 0) return letters(sequence, 2);
  return letters(sequence, 200 + sequence.below(1801));
}

bool write_table(const std::string& path, std::string (*line)(Sequence&)) {
  Sequence sequence;
  std::string table;
  while (table.size() < kTableBytes) table += line(sequence) + "\r\n";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(table.data(), 1, table.size(), file) == table.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: training_tables DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  if (!write_table(directory + "/mixed.ltr", mixed_line) ||
      !write_table(directory + "/long.ltr", long_line)) {
    std::perror("training_tables");
    return 1;
  }
  return 0;
}
