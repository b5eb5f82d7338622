#pragma once

#include <string>
#include <string_view>

namespace uncool::sim {

// Text made safe for XML and HTML, in an element or in an attribute's double or single quotes:
// & < > " ' as references. The text is printable (printable_text), so it holds no character
// that XML 1.0 refuses.
std::string xml_text(std::string_view text);

}  // namespace uncool::sim
