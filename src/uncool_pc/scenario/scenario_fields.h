#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sim/scenario.h"
#include "uncool_pc/scenario/scenario_reader.h"

// The reading of a scenario's fields, one group a file: each group's reader takes the whole
// scenario (its fields already known to be among the allowed ones) and fills its part of the
// Scenario. parse_scenario calls them in the order below, which is the order faults are found in.
namespace uncool::sim::scenario_fields {

// Objects keep the order of their members: the files' order is the order of their directories.
using json = nlohmann::ordered_json;

template <class T, size_t N>
std::string names_of(const std::array<std::pair<std::string_view, T>, N>& table) {
  std::string names;
  for (const auto& [name, value] : table) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// One value of the scenario with the name of the field it stands in, for the message. The
// scenario itself is the field with no name, whose members are named by their keys alone.
class Field {
 public:
  Field(const json& value, std::string name) : value_(value), name_(std::move(name)) {}

  // The words reach the message whole, from where the program keeps its text: copied in at each
  // call, a compiler may keep them as pieces of 16 bytes, side by side, that a tool reading the
  // program's text runs together into words that are none ("characte" "ter above").
  [[noreturn, gnu::noinline]] void fail(std::string_view what) const;
  // A fault of the member's key rather than of its value.
  [[noreturn, gnu::noinline]] void fail_key(std::string_view what) const;

  const json& value() const { return value_; }
  const std::string& name() const { return name_; }
  bool is_null() const { return value_.is_null(); }

  Field member(std::string_view key) const {
    return Field(value_.at(std::string(key)),
                 name_.empty() ? std::string(key) : name_ + "." + std::string(key));
  }
  Field element(size_t index) const {
    return Field(value_.at(index), name_ + "[" + std::to_string(index) + "]");
  }

  // An object whose keys are all among the allowed ones.
  void expect_object(std::initializer_list<std::string_view> allowed) const;
  bool has(std::string_view key) const { return value_.contains(std::string(key)); }

  // A number written with a fraction or an exponent that is whole (3.0, 1e5) is the whole number
  // it equals, as for JSON Schema's "integer".
  int64_t whole_number(int64_t lowest, int64_t highest) const;
  uint8_t byte_value() const { return static_cast<uint8_t>(whole_number(0, 255)); }

  bool boolean() const;
  Bytes bytes() const;
  void expect_array() const;

  template <class T, size_t N>
  T one_of(const std::array<std::pair<std::string_view, T>, N>& table) const {
    if (value_.is_string()) {
      const auto& text = value_.get_ref<const std::string&>();
      for (const auto& [name, value] : table) {
        if (name == text) return value;
      }
    }
    fail("expected one of " + names_of(table));
  }

  // "startup", "pass", "read:N" or "wait:N", each only where allowed; N from 1 to the largest
  // count the machine keeps, for "wait:N" to its waits-for-ever limit.
  EventPoint event_point(std::initializer_list<EventPoint::Kind> allowed) const;

 private:
  static std::string range(int64_t lowest, int64_t highest);
  std::string message(std::string_view what) const;
  [[gnu::noinline]] static std::string joined(std::initializer_list<std::string_view> parts);

  const json& value_;
  std::string name_;
};

// A list of strings, each as bytes.
std::vector<Bytes> byte_strings(const Field& field);

// The groups, in the order they are read.
// $schema, expect, description, comment: about the file itself, not read by the run
void read_document_fields(const Field& scenario);
// dos_version, memory, cpu, fpu
void read_machine_fields(const Field& scenario, Scenario& s);
// environment, tail
void read_start_fields(const Field& scenario, Scenario& s);
// display, screen
void read_display_fields(const Field& scenario, Scenario& s);
// files, read_only, write_protected, break_checking, disk_free, faults
void read_dos_fields(const Field& scenario, Scenario& s);
// keys
void read_key_fields(const Field& scenario, Scenario& s);
// com1, com2
void read_serial_fields(const Field& scenario, Scenario& s);
// nmi, divide_error, overflow_trap
void read_interrupt_fields(const Field& scenario, Scenario& s);
// speaker_on, timer
void read_timer_fields(const Field& scenario, Scenario& s);

// An expectation names fields of the transcript and the values they may have: it is held to the
// transcript's own schema, the one editors are given.
void check_expectation(const Field& field);

}  // namespace uncool::sim::scenario_fields
