// Any bytes as the table. The line reader and the conversion pass never crash; every piece is at
// most 255 bytes; after every line the room in use is exactly the bookkeeping, the constant
// texts, the two file entries and the values of the two string variables; "uncool.ltr" is the
// swapped pairs, each followed by CR LF, and the whole program writes the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/conversion_pass.h"
#include "files/file_opening.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "frame/program_run.h"
#include "fuzz_check.h"
#include "platform/sim/machine.h"
#include "strings/string_operations.h"
#include "support/files_on_sim.h"

namespace uncool {
namespace {

using fuzzing::check;

constexpr int16_t kInput = 1;
constexpr int16_t kOutput = 2;

struct Conversion {
  int16_t error = 0;   // the run-time error that ended it, 0 at the end of the table
  std::string output;  // what "uncool.ltr" must hold: every kept piece swapped, then CR LF
};

// The pass's loop over the system's operations, step by step as the pass makes them, with the
// room checked after every line.
Conversion convert_checking_room(const sim::Scenario& scenario) {
  testing::FilesOnSim on(scenario);
  StringSpace& space = on.strings();
  const std::string texts = "//uncool.ltr";
  const StringValue constants = space.place_permanent(testing::as_bytes(texts));
  const StringConstant comment_marker(StringValue{constants.address, 2});
  const StringConstant output_name(StringValue{static_cast<uint16_t>(constants.address + 2), 10});

  Conversion conversion;
  StringVariable input_line;
  StringVariable swapped_pair;
  conversion.error = testing::raised_by([&] {
    on.open(kInput, "T", "I");
    open_file(on.files(), kOutput, output_name, on.text("O"), 128);
    const int32_t fixed = StringSpace::kBookkeepingBytes + space.room_of(constants) +
                          space.room_of(on.table().find_entry(kInput)->block) +
                          space.room_of(on.table().find_entry(kOutput)->block);
    auto check_room = [&] {
      check(space.bytes_in_use() ==
                fixed + space.room_of(input_line.value()) + space.room_of(swapped_pair.value()),
            "after a line the room in use is the fixed part and the two variables");
    };
    check_room();
    while (!at_end_of_file(on.files(), kInput)) {
      Temporary line = read_line(on.files(), kInput);
      const std::string piece = on.bytes_of(line.value());
      check(piece.size() <= 255, "a piece holds at most 255 bytes");
      check(piece.find('\x1a') == std::string::npos, "no end-of-file byte is delivered");
      for (size_t i = 0; i < piece.size(); ++i) {
        check(piece[i] != '\r' || (i > 0 && piece[i - 1] == '\n'),
              "a CR inside a piece follows an LF");
      }
      assign_string(space, input_line, std::move(line));
      Temporary start = left_part(space, input_line, 2);
      const bool comment = strings_equal(space, std::move(start), comment_marker);
      if (!comment && string_length(space, input_line) == 2) {
        Temporary second = middle_part(space, input_line, 2, 1);
        Temporary first = middle_part(space, input_line, 1, 1);
        assign_string(space, swapped_pair, concatenate(space, std::move(second), std::move(first)));
        write_text(on.files(), kOutput, swapped_pair);
        write_line_end(on.files(), kOutput);
        conversion.output += {piece[1], piece[0], '\r', '\n'};
      }
      check_room();
    }
  });
  const auto files = on.sim().disk().files();
  const auto written = files.find("UNCOOL.LTR");
  check(written != files.end() && written->second == conversion.output,
        "each kept piece is written swapped, then CR LF");
  return conversion;
}

}  // namespace
}  // namespace uncool

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace uncool;
  sim::Scenario scenario;
  scenario.files.emplace_back("T", std::string(reinterpret_cast<const char*>(data), size));
  scenario.tail = "T";
  const Conversion expected = convert_checking_room(scenario);
  check(expected.error == 0 || expected.error == error::kEndOfData,
        "a table on a sound disk ends at its end, or with 62 after a full block");

  sim::SimMachine machine(scenario);
  const int status = run_program(machine.machine(), conversion_pass);
  check(status == expected.error, "the program ends as its loop does");
  const auto files = machine.disk().files();
  const auto output = files.find("UNCOOL.LTR");
  check(output != files.end(), "the program made uncool.ltr");
  check(output->second == expected.output, "uncool.ltr holds the swapped pairs");
  return 0;
}
