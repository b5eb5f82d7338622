/*
 * Builds a SimMachine from a Scenario, works its video, files and process directly instead of
 * running a program, and checks the JSON that make_transcript draws from it. Two tests compare the
 * values of fields; the last compares only the order of the keys, for a finished run and a halted
 * one.
 */
#include "uncool_pc/transcript/transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sim/pc/machine_halt.h"

namespace uncool::sim {
namespace {

TEST(Transcript, ShowsTheVisiblePageTheDiskAndTheCalls) {
  Scenario scenario;
  // The byte E9h alone is not valid UTF-8; the transcript has to give it as the character U+00E9.
  scenario.files = {{"SUB\\T.TXT", "a\xE9"}, {"EMPTY\\", ""}};
  scenario.display.adapter = DisplayAdapter::kMda;
  scenario.display.mode = 7;
  SimMachine sim(scenario);
  auto& machine = sim.machine();
  machine.video.write_cell(0, 1, 0, 'E', 0x07);
  // Column 1 is left unwritten and shows as the blank inside the line. B0h comes out as U+00B0, by
  // its byte value, not as the shaded block that code page 437 draws. Its attribute 70h is the one
  // change that attributes_changed counts.
  machine.video.write_cell(0, 1, 2, 0xB0, 0x70);
  machine.video.set_cursor_position(0, 1, 3);
  // The return code here is 0 while make_transcript is given 53 below, so the check of exit_code
  // shows that it comes from the argument.
  machine.process.terminate_with_return_code(0);
  const auto out = machine.files.create_file("OUT.LTR");
  machine.files.close_file(out.value);

  // Held as plain json, whose objects compare without regard to the order of members, so this test
  // says nothing about order.
  const nlohmann::json t = make_transcript(sim, 53);
  EXPECT_EQ(t["exit_code"], 53);
  EXPECT_EQ(t["terminated_by"], "4Ch");
  EXPECT_EQ(t["screen"].size(), 25u);
  EXPECT_EQ(t["screen"][1], "E \u00b0") << "blanks inside stay, trailing ones go";
  EXPECT_EQ(t["screen"][0], "");
  EXPECT_EQ(t["attributes_changed"], 1);
  EXPECT_EQ(t["cursor"], nlohmann::json({1, 3}));
  EXPECT_EQ(t["files"],
            nlohmann::json({{"SUB\\T.TXT", "a\u00e9"}, {"EMPTY\\", ""}, {"OUT.LTR", ""}}));
  EXPECT_EQ(t["file_calls"], nlohmann::json({"create OUT.LTR", "close"}));
  EXPECT_EQ(t["vectors_restored"], true);
  EXPECT_EQ(t["timer"], nlohmann::json({{"divisor", 65536}, {"mode", 3}}));
}

// A file keeps the name the scenario gave it, however DOS reads that name; a file the program
// made has the name DOS keeps.
TEST(Transcript, NamesTheFilesAsTheScenarioSpelledThem) {
  Scenario scenario;
  scenario.files = {{"A:\\T.LTR", "a"},
                    {"\\SUB\\U.TXT", "b"},
                    {"C:EMPTY\\", ""},
                    {"C:UNCOOL.LTR", "old"},
                    {"VERYLONGNAME.TXT", "c"}};
  SimMachine sim(scenario);
  auto& machine = sim.machine();
  // Creating UNCOOL.LTR empties the file that the scenario spelled C:UNCOOL.LTR: the entry keeps
  // that spelling and loses "old". NEW.LTR has no earlier spelling to keep.
  for (const char* name : {"UNCOOL.LTR", "NEW.LTR"}) {
    const auto made = machine.files.create_file(name);
    machine.files.close_file(made.value);
  }

  const nlohmann::json files = make_transcript(sim, 0)["files"];
  EXPECT_EQ(files, nlohmann::json({{"A:\\T.LTR", "a"},
                                   {"\\SUB\\U.TXT", "b"},
                                   {"C:EMPTY\\", ""},
                                   {"C:UNCOOL.LTR", ""},
                                   {"VERYLONGNAME.TXT", "c"},
                                   {"NEW.LTR", ""}}));
}

// The parameter has to be ordered_json: in a plain json the keys would come out sorted by name and
// the order written would be lost.
std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// An absent key gives keys.size(), one past the last position.
size_t position_of(const std::vector<std::string>& keys, const std::string& key) {
  return static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// The transcript tells the story top down: how the run ended, the screen, the disk, then the
// machine, a halted run's as well.
TEST(Transcript, ReadsInTheOrderOfTheStory) {
  SimMachine sim(Scenario{});
  const MachineHalted halted("a key, and the scenario has no more");
  for (const auto& transcript : {make_transcript(sim, 0), make_halted_transcript(sim, halted)}) {
    const std::vector<std::string> keys = keys_of(transcript);
    // Guards the begin() + 4 below, which would run past the end of a shorter list.
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"exit_code", "terminated_by", "return_code", "waiting"}));
    std::vector<size_t> story;
    for (const char* key :
         {"stdout", "screen", "files", "program", "vectors_restored", "com1", "dos_calls"}) {
      story.push_back(position_of(keys, key));
    }
    // Together with the next check this also proves each key present: an absent one has position
    // keys.size(), so the list could not be sorted and still end at keys.size() - 1.
    EXPECT_TRUE(std::is_sorted(story.begin(), story.end()));
    EXPECT_EQ(story.back(), keys.size() - 1) << "the whole call log comes last";
  }
}

}  // namespace
}  // namespace uncool::sim
