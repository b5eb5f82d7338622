/*
 * Checks how scenario JSON becomes a Scenario, and the exact words with which a faulty one is
 * refused. parse_scenario takes a parsed json value, whose members the library keeps sorted and
 * without repeats, so tests of member order or of numbers too large to parse start from text with
 * parse_scenario_text. Both refuse by throwing ScenarioError. run_scenario_text instead returns a
 * status and a message, in which the file, line and column stand before the same words.
 */
#include "uncool_pc/scenario/scenario_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "uncool_pc/running/scenario_run.h"
#include "uncool_pc/transcript/transcript.h"

namespace uncool::sim {
namespace {

using nlohmann::json;

// These values are what every scenario that leaves a field out relies on, so a changed default
// changes the meaning of scenarios already written.
TEST(Scenario, EmptyObjectIsAnAtUnderDos330) {
  const Scenario s = parse_scenario(json::object());
  EXPECT_EQ(s.dos_version, 3);
  // 640 KB: 640 * 1024 = 655,360 bytes.
  EXPECT_EQ(s.memory, 655360u);
  EXPECT_EQ(s.cpu, Cpu::k286);
  EXPECT_TRUE(s.fpu);
  EXPECT_EQ(s.display.adapter, DisplayAdapter::kVga);
  EXPECT_EQ(s.display.mode, 3);
  EXPECT_EQ(s.display.page, 0);
  EXPECT_EQ(s.display.cursor_row, 0);
  EXPECT_EQ(s.display.cursor_column, 0);
  EXPECT_EQ(s.display.shape_start, 6);
  EXPECT_EQ(s.display.shape_end, 7);
  EXPECT_FALSE(s.display.compaq);
  // Asserted rather than expected, because the next lines read through the optional, which must
  // not be empty then.
  ASSERT_TRUE(s.com1.has_value());
  EXPECT_TRUE(s.com1->cts);
  EXPECT_TRUE(s.com1->dsr);
  EXPECT_FALSE(s.com1->dcd);
  EXPECT_FALSE(s.com2.has_value());
  EXPECT_TRUE(s.environment.empty());
  EXPECT_TRUE(s.tail.empty());
  EXPECT_TRUE(s.files.empty());
  EXPECT_FALSE(s.write_protected);
  // No value is not the same as 0, which a scenario may give to ask for a disk with no room.
  EXPECT_FALSE(s.disk_free.has_value());
  EXPECT_EQ(s.timer.mode, 3);
  // One more than 16 bits can hold, so the field has to be wider than the timer's own 16-bit
  // counter.
  EXPECT_EQ(s.timer.divisor, 65536u);
}

TEST(Scenario, KeepsTheFilesInTheOrderGiven) {
  // The names are in reverse alphabetical order on purpose: a reader that went through a sorted
  // map would give AA.LTR first. Going through json::parse would lose the order in the same way,
  // which is why the text itself is handed over.
  const Scenario s =
      parse_scenario_text(R"({"files": {"ZZ.LTR": "z", "SUB\\": "", "AA.LTR": "a"}})");
  // A directory is an entry like a file, told by the backslash at its end and holding empty
  // contents.
  EXPECT_EQ(s.files, (std::vector<std::pair<Bytes, Bytes>>{
                         {"ZZ.LTR", "z"}, {"SUB\\", ""}, {"AA.LTR", "a"}}));
}

TEST(Scenario, ReadsEveryField) {
  // Nearly every value here differs from its default, so that a field the reader passed over would
  // show. The file names are already in alphabetical order, which lets this test go through the
  // sorted json value and still compare the list.
  const Scenario s = parse_scenario(json::parse(R"({
    "dos_version": 2, "memory": 35056, "cpu": "8086", "fpu": false,
    "environment": ["PATH=C:\\", "87=N"], "tail": " T\u00e9.TXT",
    "display": {"adapter": "mda", "cursor": [3, 4], "shape": [0, 103], "compaq": true},
    "files": {"C:\\SUB\\A.TXT": "ab\r\n", "EMPTY\\": ""}, "read_only": ["SUB\\A.TXT"],
    "write_protected": true, "disk_free": 10,
    "faults": [{"service": "write", "nth": 2, "accept": 1},
               {"service": "read", "nth": 1, "hardware": 18}],
    "keys": [{"at": "read:2", "scan": 70, "ctrl": true},
             {"at": "startup", "scan": 30, "ascii": 97}],
    "com1": null,
    "com2": {"dsr": false, "receive": "x", "arrive": [{"at": "wait:3", "bytes": "yz"}]},
    "nmi": [{"at": "read:1", "kind": "not-fpu"}], "divide_error": "read:4",
    "speaker_on": true, "timer": {"mode": 2, "divisor": 1193}
  })"));
  EXPECT_EQ(s.dos_version, 2);
  EXPECT_EQ(s.memory, 35056u);
  EXPECT_EQ(s.cpu, Cpu::k8086);
  EXPECT_FALSE(s.fpu);
  EXPECT_EQ(s.environment, (std::vector<Bytes>{"PATH=C:\\", "87=N"}));
  EXPECT_EQ(s.tail, std::string(" T\xE9.TXT"));
  EXPECT_EQ(s.display.adapter, DisplayAdapter::kMda);
  EXPECT_EQ(s.display.mode, 7) << "a monochrome adapter starts in mode 7 unless told";
  // The pair is row first, then column: [3, 4] is row 3, column 4.
  EXPECT_EQ(s.display.cursor_row, 3);
  // 103 in the text is 67 in hexadecimal; the first number of "shape" is the start and the second
  // the end.
  EXPECT_EQ(s.display.shape_end, 0x67);
  EXPECT_TRUE(s.display.compaq);
  EXPECT_EQ(s.files,
            (std::vector<std::pair<Bytes, Bytes>>{{"C:\\SUB\\A.TXT", "ab\r\n"}, {"EMPTY\\", ""}}))
      << "each name as spelled: the disk reads it as DOS does";
  // Kept as spelled too, although "files" has the same file with its drive, "C:\\SUB\\A.TXT". An
  // entry here must name a file of the scenario, so the two spellings have to be recognised as one
  // file.
  EXPECT_EQ(s.read_only, std::vector<Bytes>{"SUB\\A.TXT"});
  EXPECT_TRUE(s.write_protected);
  EXPECT_EQ(s.disk_free, 10u);
  ASSERT_EQ(s.faults.size(), 2u);
  // The kind of a fault comes from which member is present, "accept" here and "hardware" in the
  // next; the number given with that member becomes the fault's value.
  EXPECT_EQ(s.faults[0].kind, Fault::Kind::kAccept);
  EXPECT_EQ(s.faults[1].service, FileService::kRead);
  EXPECT_EQ(s.faults[1].kind, Fault::Kind::kHardware);
  EXPECT_EQ(s.faults[1].value, 18u);
  ASSERT_EQ(s.keys.size(), 2u);
  // "read:2" splits into the kind before the colon and the count after it. The keys stay in the
  // order listed, not in that of their events: the one for startup comes second.
  EXPECT_EQ(s.keys[0].at, (EventPoint{EventPoint::Kind::kRead, 2}));
  EXPECT_TRUE(s.keys[0].ctrl);
  EXPECT_EQ(s.keys[1].ascii, 97);
  // COM1 is there by default, so null is the way to take it away; leaving the field out would keep
  // the port.
  EXPECT_FALSE(s.com1.has_value());
  ASSERT_TRUE(s.com2.has_value());
  EXPECT_FALSE(s.com2->dsr);
  // at(0) throws on an empty list, so a lost entry fails the test instead of reading past the end.
  EXPECT_EQ(s.com2->arrive.at(0).at, (EventPoint{EventPoint::Kind::kWait, 3}));
  EXPECT_EQ(s.nmi.at(0).kind, NmiKind::kNotFpu);
  EXPECT_EQ(s.divide_error, (EventPoint{EventPoint::Kind::kRead, 4}));
  // Not given in the text above, so it stays without a value.
  EXPECT_FALSE(s.overflow_trap.has_value());
  EXPECT_TRUE(s.speaker_on);
  EXPECT_EQ(s.timer.divisor, 1193u);
}

TEST(Scenario, InvalidScenariosNameTheirField) {
  struct Case {
    const char* name;
    // Kept as text because some cases, such as 1e400, cannot pass through json::parse, which
    // throws on a number beyond a double.
    const char* json;
    // The whole of what(): the field's path, then the fault. Members are joined with dots and list
    // elements numbered from 0 in brackets, so the second environment entry is environment[1]. A
    // file's name goes in as it is, dots included, except that a control byte is shown as an
    // escape.
    const char* message;
  };
  // Many numbers sit just outside a limit. Memory of 1,048,560 is below 1 MiB but 16 above the
  // largest accepted, 1,048,544; the read count 2,147,483,648 is one more than a signed 32-bit
  // integer holds; wait:1000001 is one past the machine's limit. For a fault of two kinds the
  // blame follows the fixed order system, hardware, accept and not the order in the text: given
  // "hardware" and then "system", it is 'hardware' that is refused. Changing the wording or the
  // range of a field means changing its cases here.
  const Case cases[] = {
      {"unknown field", R"({"colour": 1})", "field 'colour': unknown field"},
      {"memory as text", R"({"memory": "640K"})", "field 'memory': expected a whole number"},
      {"memory as fraction", R"({"memory": 1.5})", "field 'memory': expected a whole number"},
      {"memory too large", R"({"memory": 1048560})",
       "field 'memory': expected a whole number from 0 to 1,048,544"},
      {"negative version", R"({"dos_version": -1})",
       "field 'dos_version': expected a whole number from 0 to 255"},
      {"cpu", R"({"cpu": "386"})", "field 'cpu': expected one of 8086, 286"},
      {"fpu", R"({"fpu": 1})", "field 'fpu': expected true or false"},
      {"tail above FF", R"({"tail": "\u0100"})", "field 'tail': holds a character above U+00FF"},
      {"environment not a list", R"({"environment": "PATH=C:\\"})",
       "field 'environment': expected a list"},
      {"environment entry empty", R"({"environment": ["A=1", ""]})",
       "field 'environment[1]': an entry is not empty and holds no NUL"},
      {"adapter", R"({"display": {"adapter": "tandy"}})",
       "field 'display.adapter': expected one of mda, cga, ega-mono, ega-colour, mcga, "
       "vga, hercules, incolor"},
      {"display unknown", R"({"display": {"colour": true}})",
       "field 'display.colour': unknown field"},
      {"page", R"({"display": {"page": 8}})",
       "field 'display.page': expected a whole number from 0 to 7"},
      {"cursor row", R"({"display": {"cursor": [25, 0]}})",
       "field 'display.cursor[0]': expected a whole number from 0 to 24"},
      {"cursor size", R"({"display": {"cursor": [1]}})",
       "field 'display.cursor': expected a list of two whole numbers"},
      {"files not object", R"({"files": ["A"]})",
       "field 'files': expected an object of names and contents"},
      {"file on drive D", R"({"files": {"D:X.TXT": ""}})",
       "field 'files.D:X.TXT': the name is on drive D:, which the PC does not have (expected "
       "A:, B: or C:)"},
      {"plus in a name", R"({"files": {"T+.TXT": ""}})",
       "field 'files.T+.TXT': the name holds the character '+', which DOS refuses in a name"},
      {"comma in a directory", R"({"files": {"A,B\\T.TXT": ""}})",
       "field 'files.A,B\\T.TXT': the name holds the character ',', which DOS refuses in a "
       "name"},
      {"two dots", R"({"files": {"T.L.TR": ""}})",
       "field 'files.T.L.TR': the name holds a second '.' in the part \"T.L.TR\""},
      {"two separators in a row", R"({"files": {"SUB\\\\T.TXT": ""}})",
       "field 'files.SUB\\\\T.TXT': the name has an empty part: two separators in a row"},
      {"empty name", R"({"files": {"": ""}})", "field 'files.': the name is empty: names no file"},
      {"drive alone", R"({"files": {"A:": ""}})",
       "field 'files.A:': the name is empty: names no file"},
      {"extension without a name", R"({"files": {"SUB\\.TXT": ""}})",
       "field 'files.SUB\\.TXT': the name has a part with no name before its dot: \".TXT\""},
      {"above the root", R"({"files": {"..\\T.TXT": ""}})",
       "field 'files...\\T.TXT': the name goes above the root with \"..\""},
      {"name longer than DOS keeps", R"({"files": {"SUB\\VERYLONGNAME.TXT": ""}})",
       "field 'files.SUB\\VERYLONGNAME.TXT': expected a DOS name of parts of at most 8 "
       "characters, a dot and 3, without wildcards or blanks at their end"},
      {"wildcard", R"({"files": {"T?.TXT": ""}})",
       "field 'files.T?.TXT': expected a DOS name of parts of at most 8 characters, a "
       "dot and 3, without wildcards or blanks at their end"},
      {"device name", R"({"files": {"SUB\\NUL.TXT": ""}})",
       "field 'files.SUB\\NUL.TXT': names one of DOS's devices, which no file can be"},
      {"file in lower case", R"({"files": {"table.txt": ""}})",
       "field 'files.table.txt': expected a DOS name in upper case"},
      {"file content", R"({"files": {"T.TXT": 5}})", "field 'files.T.TXT': expected a string"},
      {"read_only names no file", R"({"read_only": ["T.TXT"]})",
       "field 'read_only[0]': names no file of 'files'"},
      {"disk_free negative", R"({"disk_free": -1})",
       "field 'disk_free': expected a whole number from 0 to 4,294,967,295"},
      {"fault service", R"({"faults": [{"service": "delete", "nth": 1, "system": 5}]})",
       "field 'faults[0].service': expected one of open, create, seek, read, write, "
       "close"},
      {"fault nth", R"({"faults": [{"service": "read", "nth": 0, "system": 5}]})",
       "field 'faults[0].nth': expected a whole number from 1 to 1,000,000,000"},
      {"fault without kind", R"({"faults": [{"service": "read", "nth": 1}]})",
       "field 'faults[0]': needs one of 'system', 'hardware', 'accept'"},
      {"fault with two kinds",
       R"({"faults": [{"service": "read", "nth": 1, "hardware": 2, "system": 2}]})",
       "field 'faults[0].hardware': not with 'system': a fault is of one kind, 'system', "
       "'hardware' or 'accept'"},
      {"fault with the other two kinds",
       R"({"faults": [{"service": "write", "nth": 1, "accept": 2, "hardware": 2}]})",
       "field 'faults[0].accept': not with 'hardware': a fault is of one kind, 'system', "
       "'hardware' or 'accept'"},
      {"accept on a read", R"({"faults": [{"service": "read", "nth": 1, "accept": 2}]})",
       "field 'faults[0].accept': only a write can accept fewer bytes"},
      {"hardware code", R"({"faults": [{"service": "write", "nth": 1, "hardware": 256}]})",
       "field 'faults[0].hardware': expected a whole number from 0 to 255"},
      {"key at", R"({"keys": [{"at": "read:0", "scan": 1}]})",
       "field 'keys[0].at': expected \"read:N\" with N a whole number from 1 to 2,147,483,647"},
      {"key at a wait past the limit", R"({"keys": [{"at": "wait:1000001", "scan": 1}]})",
       "field 'keys[0].at': expected \"wait:N\" with N a whole number from 1 to 1,000,000, "
       "the machine's waits-for-ever limit"},
      {"key without scan", R"({"keys": [{"at": "pass"}]})", "field 'keys[0]': needs 'scan'"},
      {"nmi at startup", R"({"nmi": [{"at": "startup", "kind": "overflow"}]})",
       "field 'nmi[0].at': expected \"read:N\""},
      {"nmi kind", R"({"nmi": [{"at": "read:1", "kind": "parity"}]})",
       "field 'nmi[0].kind': expected one of zero-divide, overflow, invalid-store, "
       "invalid-divide, other-fpu, not-fpu"},
      {"divide_error", R"({"divide_error": "wait:1"})",
       "field 'divide_error': expected \"read:N\""},
      {"com1 cts", R"({"com1": {"cts": "yes"}})", "field 'com1.cts': expected true or false"},
      {"com2 arrive at read", R"({"com2": {"arrive": [{"at": "read:1", "bytes": "x"}]}})",
       "field 'com2.arrive[0].at': expected \"wait:N\""},
      {"arrival past the limit",
       R"({"com1": {"arrive": [{"at": "wait:2000000000", "bytes": "x"}]}})",
       "field 'com1.arrive[0].at': expected \"wait:N\" with N a whole number from 1 to "
       "1,000,000, the machine's waits-for-ever limit"},
      {"timer divisor", R"({"timer": {"divisor": 0}})",
       "field 'timer.divisor': expected a whole number from 1 to 65,536"},
      {"a fraction", R"({"dos_version": 3.5})", "field 'dos_version': expected a whole number"},
      {"whole, written with a fraction, too large", R"({"timer": {"divisor": 65537.0}})",
       "field 'timer.divisor': expected a whole number from 1 to 65,536"},
      {"whole, written with an exponent, too large", R"({"memory": 2e6})",
       "field 'memory': expected a whole number from 0 to 1,048,544"},
      {"read past any count", R"({"nmi": [{"at": "read:99999999999", "kind": "overflow"}]})",
       "field 'nmi[0].at': expected \"read:N\" with N a whole number from 1 to 2,147,483,647"},
      {"read past the count the machine keeps",
       R"({"keys": [{"at": "read:2147483648", "scan": 1}]})",
       "field 'keys[0].at': expected \"read:N\" with N a whole number from 1 to 2,147,483,647"},
      {"read with a sign", R"({"divide_error": "read:+1"})",
       "field 'divide_error': expected \"read:N\" with N a whole number from 1 to 2,147,483,647"},
      {"at of no form", R"({"keys": [{"at": "run", "scan": 1}]})",
       "field 'keys[0].at': expected \"startup\", \"pass\", \"read:N\" or \"wait:N\""},
      {"a device's name", R"({"files": {"NUL": ""}})",
       "field 'files.NUL': names one of DOS's devices, which no file can be"},
      {"a device's name with an extension", R"({"files": {"CON.TXT": ""}})",
       "field 'files.CON.TXT': names one of DOS's devices, which no file can be"},
      {"a serial device's name", R"({"files": {"COM1": ""}})",
       "field 'files.COM1': names one of DOS's devices, which no file can be"},
      {"a NUL in a name", R"({"files": {"T.LTR\u0000X": ""}})",
       "field 'files.T.LTR\\u0000X': the name holds the byte \\u0000, at which DOS ends a name"},
      {"a part to the parent", R"({"files": {"SUB\\..\\T.LTR": ""}})",
       "field 'files.SUB\\..\\T.LTR': the name holds the part \"..\", which DOS keeps in no "
       "name"},
      {"a directory with content", R"({"files": {"SUB\\": "x"}})",
       "field 'files.SUB\\': a directory (a name ending in \"\\\") has no content"},
      {"read_only names a device", R"({"read_only": ["NUL"]})",
       "field 'read_only[0]': names one of DOS's devices, which no file can be"},
      {"expected status no run gives", R"({"expect": {"uncool_pc_status": 1}})",
       "field 'expect.uncool_pc_status': expected 0, 2 or 3"},
      {"expected field misspelt", R"({"expect": {"exit_code": 0, "exit_cod": 0}})",
       "field 'expect.exit_cod': unknown field"},
      {"expected field of the wrong type", R"({"expect": {"exit_code": "0"}})",
       "field 'expect.exit_code': expected a whole number or null"},
      {"expected member of the wrong type", R"({"expect": {"report": {"text": "Error 53",
       "row": 1, "column": 0, "cleared": "no"}}})",
       "field 'expect.report.cleared': expected true or false"},
      {"expected screen of too few rows", R"({"expect": {"screen": ["A"]}})",
       "field 'expect.screen': expected a list of 25 elements"},
      {"expected path into no field", R"({"expect": {"exit_code.x": 0}})",
       "field 'expect.exit_code.x': unknown field"},
      {"memory beyond a double", R"({"memory": 1e400})",
       "field 'memory': holds a number too large to represent"},
      {"negative number beyond a double", R"({"disk_free": -1e400})",
       "field 'disk_free': holds a number too large to represent"},
      {"number beyond a double in a list",
       R"({"display": {"page": 0, "cursor": [0, 1e999]}, "memory": 0})",
       "field 'display.cursor[1]': holds a number too large to represent"},
      {"number beyond a double after a list",
       R"({"keys": [{"at": "pass", "scan": 1}, {"at": "pass", "scan": 1E+400}]})",
       "field 'keys[1].scan': holds a number too large to represent"},
  };
  for (const auto& c : cases) {
    try {
      parse_scenario_text(c.json);
      // Reached only when nothing was thrown, since a refusal jumps straight to the handler.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ScenarioError& error) {
      // The message is compared whole, so both the path and the wording count. Only ScenarioError
      // is caught: an exception of another type leaves the loop and fails the test without trying
      // the remaining cases.
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
}

// DOS keeps the command tail in 128 bytes of the program's prefix. One byte goes to the count and
// one to the closing carriage return, which leaves 126.
TEST(Scenario, TailHoldsAtMost126Bytes) {
  // A braced list holding one pair that starts with a string becomes an object, here {"tail":
  // "xxx..."}. The lengths 126 and 127 test both sides of the limit.
  EXPECT_EQ(parse_scenario(json{{"tail", std::string(126, 'x')}}).tail.size(), 126u);
  try {
    parse_scenario(json{{"tail", std::string(127, 'x')}});
    ADD_FAILURE() << "a tail of 127 bytes accepted";
  } catch (const ScenarioError& error) {
    EXPECT_STREQ(error.what(), "field 'tail': longer than 126 bytes");
  }
}

TEST(Scenario, TopLevelMustBeAnObject) {
  // An empty list, so that the refusal can come only from its type and not from something it
  // holds.
  EXPECT_THROW(parse_scenario(json::array()), ScenarioError);
}

// The message of an invalid scenario gives the file, the line and the column of the fault (of the
// key for a fault of the key, of the value otherwise) in the form editors jump to, and never
// puts a control byte on the terminal.
TEST(Scenario, MessagesPointAtTheLine) {
  struct Case {
    const char* name;
    // A string_view, because one case has a NUL byte inside. Its length of 16 is given by hand: 14
    // bytes up to and including the line feed, then the NUL and the byte FF. Taken as a C string
    // the text would end before the NUL and be a valid scenario.
    std::string_view json;
    const char* message;
  };
  // Columns count characters, with a tab moving to the next stop of 8. In "columns after a tab"
  // the key starts at 9, and its 8 characters, a colon and a space put the value at 19. In the
  // case with a two-byte character the value is at 25, where a count of bytes would say 26. A
  // repeated key is pointed at where it comes the second time, and a missing member at the object
  // that lacks it. The words after "not valid JSON" in the first case are the JSON library's own,
  // so a change of its wording shows here.
  const Case cases[] = {
      {"not JSON", "{\n  \"tail\": ,\n}",
       "uncool-pc: s.json:2:11: not valid JSON: syntax error while parsing value - unexpected "
       "','; expected '[', '{', or a literal"},
      {"a value", "{\n  \"tail\": \"T\",\n  \"memory\": \"640K\"\n}",
       "uncool-pc: s.json:3:13: field 'memory': expected a whole number"},
      {"an unknown key", "{\n  \"tail\": \"T\",\n  \"colour\": 1\n}",
       "uncool-pc: s.json:3:3: field 'colour': unknown field"},
      {"in a list",
       "{\"keys\": [\n  {\"at\": \"pass\", \"scan\": 1},\n  {\"at\": \"read:0\", \"scan\": 1}]}",
       "uncool-pc: s.json:3:10: field 'keys[1].at': expected \"read:N\" with N a whole number "
       "from 1 to 2,147,483,647"},
      {"a member missing", "{\"keys\": [\n  {\"at\": \"pass\"}]}",
       "uncool-pc: s.json:2:3: field 'keys[0]': needs 'scan'"},
      {"columns after a tab", "{\n\t\"memory\": true}",
       "uncool-pc: s.json:2:19: field 'memory': expected a whole number"},
      {"columns after a character of two bytes", "{\"comment\": \"\xC3\xA9\", \"fpu\": 1}",
       "uncool-pc: s.json:1:25: field 'fpu': expected true or false"},
      {"a key given twice", "{\"tail\": \"A\",\n \"tail\": \"B\"}",
       "uncool-pc: s.json:2:2: field 'tail': given twice in one object"},
      {"a file given twice", "{\"files\": {\"T.TXT\": \"\", \"T.TXT\": \"x\"}}",
       "uncool-pc: s.json:1:25: field 'files.T.TXT': given twice in one object"},
      {"a key given twice in a list's object",
       "{\"nmi\": [{\"at\": \"read:1\", \"at\": \"read:2\"}]}",
       "uncool-pc: s.json:1:27: field 'nmi[0].at': given twice in one object"},
      {"a name's fault at its key", "{\"files\": {\n  \"T;X.TXT\": \"\"}}",
       "uncool-pc: s.json:2:3: field 'files.T;X.TXT': the name holds the character ';', which "
       "DOS refuses in a name"},
      {"a control byte escaped", "{\"files\": {\"T\\u0001.TXT\": \"\"}}",
       "uncool-pc: s.json:1:12: field 'files.T\\u0001.TXT': the name holds the control byte "
       "\\u0001, which DOS refuses in a name"},
      {"an unknown key with an escape", "{\"\\u001b[2J\": 1}",
       "uncool-pc: s.json:1:2: field '\\u001B[2J': unknown field"},
      {"a number too large", "{\"display\": {\"cursor\": [0,\n 1e999]}}",
       "uncool-pc: s.json:2:2: field 'display.cursor[1]': holds a number too large to represent"},
      {"bytes after a NUL byte", std::string_view("{\"tail\": \"T\"}\n\0\xFF", 16),
       "uncool-pc: s.json:2:1: not valid JSON: a NUL byte, which JSON does not allow"},
      {"no object", "\n  [1]", "uncool-pc: s.json:2:3: expected a JSON object"},
      {"no object holding a number too large", "[1e999]",
       "uncool-pc: s.json:1:1: expected a JSON object"},
  };
  for (const Case& c : cases) {
    // The last argument is only the name that the message puts before the line and column.
    const ScenarioOutcome outcome = run_scenario_text(c.json, transcript_text, "s.json");
    EXPECT_EQ(outcome.status, kInvalidScenarioStatus) << c.name;
    EXPECT_EQ(outcome.message, c.message) << c.name;
  }
}

// A number written with a fraction or an exponent that is whole is the whole number it equals,
// and an event's count may have leading zeros.
TEST(Scenario, WholeNumbersInAnySpelling) {
  // The same fields refuse 3.5, 2e6 and 65537.0 in the cases above, so what counts is the value
  // and not how it is written. Several values here are the largest allowed: the divisor 65,536,
  // disk_free at 4,294,967,295, which is the top of 32 unsigned bits, and the read count
  // 2,147,483,647.
  const Scenario s = parse_scenario_text(R"({
    "dos_version": 3.0, "memory": 1e5, "timer": {"divisor": 65536.0, "mode": 2E0},
    "display": {"cursor": [1.0, 2e1]}, "disk_free": 4.294967295e9,
    "keys": [{"at": "read:0007", "scan": 30.0}], "divide_error": "read:2147483647"})");
  EXPECT_EQ(s.dos_version, 3);
  EXPECT_EQ(s.memory, 100000u);
  EXPECT_EQ(s.timer.divisor, 65536u);
  EXPECT_EQ(s.timer.mode, 2);
  EXPECT_EQ(s.display.cursor_row, 1);
  EXPECT_EQ(s.display.cursor_column, 20);
  // A double holds every whole number up to 2^53 exactly, so 4.294967295e9 arrives without
  // rounding.
  EXPECT_EQ(s.disk_free, 4294967295u);
  // The count is read as decimal whatever its leading zeros: 0007 is 7.
  EXPECT_EQ(s.keys.at(0).at, (EventPoint{EventPoint::Kind::kRead, 7}));
  EXPECT_EQ(s.keys.at(0).scan, 30);
  EXPECT_EQ(s.divide_error, (EventPoint{EventPoint::Kind::kRead, 2147483647}));
}

// "$schema" is for editors and "expect" for --check: both are taken without a change to the run,
// and an expectation must be an object of fields.
TEST(Scenario, SchemaAndExpectationAreAccepted) {
  // The names in "expect" are paths into the transcript, so they may hold dots and indexes, as
  // "screen[0]" does. They are still checked when the scenario is read: a path that leads to no
  // field is refused, as "exit_code.x" is in the cases above.
  const Scenario s = parse_scenario_text(
      R"({"$schema": "scenario.schema.json", "tail": "T", "expect": {"exit_code": 0,
          "uncool_pc_status": 3, "files.UNCOOL.LTR": "ba", "screen[0]": "", "com1.dtr": true,
          "program.break_pending": false, "timer_programmings[0].divisor": 65536}})");
  // The tail stands between the two extra members, and reading it shows that neither disturbed the
  // rest.
  EXPECT_EQ(s.tail, "T");
  // A list of expectations and a schema name that is a number are both refused; only the type of
  // the exception is checked here, not its words.
  for (const char* text : {R"({"expect": [0]})", R"({"$schema": 1})"}) {
    EXPECT_THROW(parse_scenario_text(text), ScenarioError) << text;
  }
}

}  // namespace
}  // namespace uncool::sim
