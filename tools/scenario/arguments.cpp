/*
 * Implements the checks behind Arguments and the text helpers for the runner's messages. Each
 * reader takes a word by index, converts it, and on a bad form or range calls Error, which throws
 * ScriptError tagged with the script line, so a preparer either gets a valid value or stops there.
 * HexColor, Quoted and Number build the "expected" and "found" strings that the failing steps
 * print.
 */
#include "tools/scenario/arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace scenario {

// line_.line is the number of the script line these words came from.
void Arguments::Error(const std::string& message) const { throw ScriptError(line_.line, message); }

void Arguments::RequireCount(std::size_t minimum, std::size_t maximum, const std::string& usage) const {
    if (Count() < minimum || Count() > maximum) {
        Error("usage: " + usage);
    }
}

long Arguments::Integer(std::size_t index, long minimum, long maximum, const char* what) const {
    const std::string& word = Word(index);
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // The '+' is skipped by hand, since std::from_chars does not accept it: "+12" gives 12.
    if (first != last && *first == '+') {
        ++first;
    }
    long value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Any trailing text fails ("12x" leaves end before last), a bare "+" fails on first == last,
    // and a value too large for long fails with result_out_of_range.
    if (error != std::errc() || end != last || first == last) {
        Error(std::string(what) + " must be a number, not '" + word + "'");
    }
    // The range is checked after parsing, so the message names both bounds and the word as
    // written.
    if (value < minimum || value > maximum) {
        Error(std::string(what) + " must be from " + std::to_string(minimum) + " to " + std::to_string(maximum) +
              ", not " + word);
    }
    return value;
}

Arguments::Color Arguments::ColorValue(std::size_t index) const {
    std::string digits = Word(index);
    // "0x" is stripped only when something follows it. A lone "0x" stays and then fails the digit
    // check.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
    }
    DWORD value = 0;
    const char* last = digits.data() + digits.size();
    auto [end, error] = std::from_chars(digits.data(), last, value, 16);
    // The length is checked as well as the parse: "FF00" parses, but it has four digits and is
    // refused.
    if ((digits.size() != 6 && digits.size() != 8) || error != std::errc() || end != last) {
        Error("a colour is six hexadecimal digits RRGGBB, or eight XXRRGGBB, not '" + Word(index) + "'");
    }
    // For "00FF80" the result is value 0x00FF80 with mask 0x00FFFFFF, so Matches ignores the top
    // byte of the found value. Eight digits keep all 32 bits.
    return {value, digits.size() == 6 ? 0x00FFFFFFu : 0xFFFFFFFFu};
}

std::string Arguments::Rest(std::size_t index, std::size_t end) const {
    std::string joined;
    // `end` is clamped to Count, so the default npos runs to the last word. An `index` at or past
    // `end` gives an empty string.
    for (std::size_t i = index; i < std::min(Count(), end); ++i) {
        joined += (i == index ? "" : " ") + Word(i);
    }
    return joined;
}

std::string HexColor(DWORD value, DWORD mask) {
    // Twelve bytes hold the eight digits and the terminator.
    char digits[12];
    if (mask == 0xFFFFFFFFu) {
        std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
    } else {
        // The value is masked first, so exactly six digits are printed even when its top byte is
        // set.
        std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(value & 0xFFFFFFu));
    }
    return digits;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Only quote, backslash, newline, carriage return and tab are escaped; every other byte is
    // copied as is.
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string Number(long value) { return std::to_string(value); }

}  // namespace scenario
