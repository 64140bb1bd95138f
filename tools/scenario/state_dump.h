// Everything a script can observe, as one JSON object (the `dump` command).
#pragma once

#include <string>

namespace scenario {

// A JSON string literal for bytes meant as UTF-8; a byte that is not part of
// valid UTF-8 is written as the code point of the same number.
std::string JsonQuote(const std::string& text);

std::string StateDumpJson();

}  // namespace scenario
