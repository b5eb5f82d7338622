// The reader's verdict on many scenarios at once, for the test that holds it equal to the
// schema's: each line of standard input is one scenario's text as a JSON string; each line of
// standard output is "ok" for a scenario the reader takes, else "refused: " and its message.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "uncool_pc/scenario/scenario_reader.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string text = nlohmann::json::parse(line).get<std::string>();
    try {
      uncool::sim::parse_scenario_text(text);
      std::cout << "ok\n";
    } catch (const uncool::sim::ScenarioError& error) {
      std::cout << "refused: " << error.what() << '\n';
    }
  }
  return std::cout.flush() ? 0 : 1;
}
