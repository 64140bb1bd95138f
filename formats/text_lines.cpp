/*
 * Splits a file's bytes into lines and a line into words at spaces and tabs, trims those blanks,
 * and turns words into bounded decimal numbers for the text palette readers. Every line and word
 * is a string_view into the caller's bytes, so those bytes must outlive what these functions
 * return. LinePrefix gives the error texts their numbering.
 */
#include "formats/text_lines.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string_view> SplitLines(std::span<const std::uint8_t> bytes) {
    // No copy is made: the view reads the caller's bytes as characters.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Removing the 3-byte prefix keeps it out of the first line's first word.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // With no newline left, end is npos and substr takes the rest, so a last line without an
        // end still counts.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // For "a\r\nb\n" the lines are "a" and "b"; after the final newline the text is empty, so
        // no empty tail line is added.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        // A run of blanks at the end of the line leaves i equal to start, so no empty word is
        // pushed.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<unsigned> ParseDecimal(std::string_view word, unsigned largest) {
    if (word.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + unsigned(c - '0');
        // The bound is checked after every digit: with largest 255, "256" goes 2, 25, 256 and
        // fails at the last digit.
        if (value > largest) {  // also stops a long run of digits from overflowing
            return std::nullopt;
        }
    }
    return value;
}

std::optional<unsigned> ParseChannel(std::string_view word) { return ParseDecimal(word, 255); }

std::string LinePrefix(std::size_t index) { return "line " + std::to_string(index + 1) + ": "; }
