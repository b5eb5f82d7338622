/*
 * Checks how an option list such as "9600,N,8,1" becomes SerialSettings, and what is computed from
 * the settings afterwards. The list has four fields by position (speed, parity, data bits, stop
 * bits) followed by named options, and parse_serial_options returns an empty optional for a faulty
 * one. Accepted lists are compared as whole settings with the defaults plus a stated change, so a
 * field altered by accident fails too. The last two tests cover the mask for received bytes and
 * the number of modem status polls.
 */
#include "files/serial_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace uncool {
namespace {

using platform::Parity;

// Each row: an option list and the settings it gives, as a change of the defaults.
TEST(ParseSerialOptions, GivesTheSettingsOfEachField) {
  struct Case {
    const char* name;
    std::string options;
    // Makes only the changes the list should cause. A row that names a value but leaves it out
    // here, such as 7 data bits or 2 stop bits, relies on that value being the default.
    std::function<void(SerialSettings&)> change;
  };
  const Case cases[] = {
      {"nothing_keeps_the_defaults", "", [](SerialSettings&) {}},
      {"blanks_alone_keep_the_defaults", " \t\n ", [](SerialSettings&) {}},
      {"9600_n_8_1", "9600,N,8,1",
       [](SerialSettings& s) { s.line = {12, 8, Parity::kNone, 1}; }},
      {"110_sets_one_stop_bit", "110",
       [](SerialSettings& s) {
         // The divisor is 115200 over the speed, without the fraction: 115200 / 110 = 1047.27
         // gives 1047, and 115200 / 9600 gives 12.
         s.line.divisor = 1047;
         s.line.stop_bits = 1;
       }},
      {"75_sets_one_stop_bit", "75",
       [](SerialSettings& s) {
         s.line.divisor = 1536;
         s.line.stop_bits = 1;
       }},
      {"150_keeps_two_stop_bits", "150", [](SerialSettings& s) { s.line.divisor = 768; }},
      {"leading_zeros_are_digits", "00600", [](SerialSettings& s) { s.line.divisor = 192; }},
      {"stop_field_after_the_speed_wins", "110,,,2",
       [](SerialSettings& s) { s.line.divisor = 1047; }},
      {"odd", ",O", [](SerialSettings& s) { s.line.parity = Parity::kOdd; }},
      {"mark", ",M", [](SerialSettings& s) { s.line.parity = Parity::kMark; }},
      {"space", ",S", [](SerialSettings& s) { s.line.parity = Parity::kSpace; }},
      {"lower_case_letters", ",n,,,rs,lf",
       [](SerialSettings& s) {
         s.line.parity = Parity::kNone;
         s.request_to_send = false;
         s.clear_to_send_timeout_ms = 0;
         s.lf_after_cr = true;
       }},
      {"five_data_bits", ",,5", [](SerialSettings& s) { s.line.data_bits = 5; }},
      {"six_data_bits", ",,6", [](SerialSettings& s) { s.line.data_bits = 6; }},
      {"rs_drops_rts_and_cts", "1200,,,2,RS",
       [](SerialSettings& s) {
         s.line.divisor = 96;
         s.request_to_send = false;
         s.clear_to_send_timeout_ms = 0;
       }},
      {"cs_after_rs_requires_cts_again", ",,,,RS,CS300",
       [](SerialSettings& s) {
         // Options apply from left to right: RS sets the CTS timeout to 0, then CS300 sets it to
         // 300, while RTS stays dropped.
         s.request_to_send = false;
         s.clear_to_send_timeout_ms = 300;
       }},
      {"timeouts_without_digits_are_0", ",,,,CS,DS,CD",
       [](SerialSettings& s) {
         // CD is in the list but not here, because its timeout is 0 by default.
         s.clear_to_send_timeout_ms = 0;
         s.data_set_ready_timeout_ms = 0;
       }},
      {"largest_timeout_accepted", ",,,,CD65535",
       [](SerialSettings& s) { s.carrier_detect_timeout_ms = 65535; }},
      {"pe_checks_parity", ",,,,PE", [](SerialSettings& s) { s.line.check_parity = true; }},
      {"spaces_tabs_line_feeds_around_fields", " 2400 ,\tE\n, 7 ,2 , LF ",
       [](SerialSettings& s) {
         s.line.divisor = 48;
         s.lf_after_cr = true;
       }},
      {"blanks_between_two_commas", "110, ,,2", [](SerialSettings& s) { s.line.divisor = 1047; }},
  };
  for (const Case& c : cases) {
    SerialSettings expected;
    c.change(expected);
    std::optional<SerialSettings> parsed = parse_serial_options(c.options);
    // Must be an ASSERT: the next line dereferences the result, which is empty after a fault.
    ASSERT_TRUE(parsed) << c.name << ": '" << c.options << "' is a fault";
    EXPECT_EQ(*parsed, expected) << c.name;
  }
}

// An empty field is allowed among the first four when something follows it, as in ",,5", but not
// at the end of the list nor among the named options. An entirely empty list is no fault.
TEST(ParseSerialOptions, FindsEveryFaultOfTheGrammar) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, since the last row holds a NUL that must reach the
    // parser; cut there, it would read as the valid "1200".
    std::string options;
  };
  // Numbers have to be checked before they are narrowed: 65836 - 65536 = 300 would pass as a
  // listed speed, and the 22 digits exceed even 64 bits. The timeout 65536 is one above the
  // largest accepted.
  const Case cases[] = {
      {"trailing_comma", "1200,"},
      {"comma_and_blanks_at_the_end", "1200,  "},
      {"comma_alone", ","},
      {"trailing_comma_after_an_option", ",,,,LF,"},
      {"empty_option", "1200,N,8,1,,LF"},
      {"unknown_parity", "1200,X"},
      {"two_letters_for_parity", "1200,EE"},
      {"speed_outside_the_list", "9601"},
      {"speed_wrapping_16_bits_to_300", "65836"},
      {"long_run_of_digits", "9600000000000000000000"},
      {"letter_after_the_speed", "9600X"},
      {"something_after_blanks", "9600 N"},
      {"data_bits_4", ",,4"},
      {"data_bits_9", ",,9"},
      {"two_digits_for_data_bits", ",,78"},
      {"stop_bits_0", ",,,0"},
      {"stop_bits_3", ",,,3"},
      {"unknown_option", ",,,,XY"},
      {"option_of_one_letter", ",,,,C"},
      {"option_in_the_speed_field", "CS5000"},
      {"option_in_the_stop_bits_field", "1200,N,8,LF"},
      {"digits_after_a_blank", ",,,,CS 500"},
      {"digits_after_lf", ",,,,LF5"},
      {"letters_after_a_timeout", ",,,,CS5X"},
      {"timeout_above_16_bits", ",,,,DS65536"},
      {"nul_byte", std::string("1200\0", 5)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parse_serial_options(c.options)) << c.name << ": '" << c.options << "'";
  }
}

TEST(SerialSettings, ReceivedCharactersAreCutToTheDataBits) {
  // The mask has one set bit for each data bit: 5 bits give 0x1F, and the empty list gives 0x7F
  // from the default of 7.
  const std::pair<const char*, uint8_t> cases[] = {
      {",,5", 0x1F}, {",,6", 0x3F}, {"", 0x7F}, {",,8", 0xFF}};
  for (const auto& [options, mask] : cases) {
    // Dereferenced unchecked, so a row added here needs a list that parses.
    EXPECT_EQ(parse_serial_options(options)->received_mask(), mask) << "'" << options << "'";
  }
}

// The division drops the remainder before the bit is set: 1000 / 50 = 20 becomes 21, and 65535 /
// 50 = 1310 becomes 1311. With 49 or 0 the quotient is 0, and the set bit still gives one poll.
TEST(SerialSettings, PollsTheLargestTimeoutOver50WithTheLowestBitSet) {
  struct Case {
    uint16_t clear_to_send, data_set_ready, carrier_detect;
    int polls;
  };
  const Case cases[] = {
      {1000, 1000, 0, 21}, {5000, 1000, 0, 101}, {0, 0, 0, 1},        {0, 0, 100, 3},
      {49, 0, 0, 1},       {0, 400, 0, 9},       {0, 0, 65535, 1311},
  };
  for (const Case& c : cases) {
    SerialSettings settings;
    // All three timeouts are assigned, because a default left in place could be the largest and
    // decide the count.
    settings.clear_to_send_timeout_ms = c.clear_to_send;
    settings.data_set_ready_timeout_ms = c.data_set_ready;
    settings.carrier_detect_timeout_ms = c.carrier_detect;
    EXPECT_EQ(settings.modem_status_polls(), c.polls)
        << c.clear_to_send << "/" << c.data_set_ready << "/" << c.carrier_detect;
  }
}

}  // namespace
}  // namespace uncool
