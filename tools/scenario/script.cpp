/*
 * Turns script text into numbered lines of words. ParseScript cuts the text at each '\n', gives
 * every line its 1-based number and passes it to SplitWords, drops lines with no words, and
 * expands variables in every remaining word. Mistakes are thrown as ScriptError carrying that line
 * number.
 */
#include "tools/scenario/script.h"

#include <cctype>

namespace scenario {

namespace {

// '\r' counts as a blank, so CRLF line endings leave no stray characters in words.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& text, int line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        // '#' starts a comment only where a word would begin; inside an unquoted word, as in a#b,
        // it is kept.
        if (text[i] == '#') {
            break;
        }
        std::string word;
        if (text[i] != '"') {
            while (i < text.size() && !IsBlank(text[i])) {
                word += text[i++];
            }
            words.push_back(word);
            continue;
        }
        ++i;  // opening quote
        bool closed = false;
        while (i < text.size()) {
            char c = text[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash at the very end of the line leaves the word unclosed, which is then
            // reported as unterminated.
            if (i >= text.size()) {
                break;
            }
            char e = text[i++];
            switch (e) {
            case '"': word += '"'; break;
            case '\\': word += '\\'; break;
            case 'n': word += '\n'; break;
            case 'r': word += '\r'; break;
            case 't': word += '\t'; break;
            case 'x': {
                // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65.
                int high = i < text.size() ? HexValue(text[i]) : -1;
                int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
                if (high < 0 || low < 0) {
                    throw ScriptError(line, "\\x needs two hexadecimal digits");
                }
                word += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                throw ScriptError(line, std::string("unknown escape \\") + e + " in a quoted word");
            }
        }
        if (!closed) {
            throw ScriptError(line, "unterminated quoted word");
        }
        // Forbids text glued to a closing quote, as in "a"b.
        if (i < text.size() && !IsBlank(text[i])) {
            throw ScriptError(line, "a quoted word must be followed by a blank");
        }
        words.push_back(word);
    }
    return words;
}

std::string ExpandVariables(const std::string& word, const std::map<std::string, std::string>& variables) {
    std::string out;
    std::size_t i = 0;
    // An unknown $NAME, or a '$' followed by no name, is copied as it stands. Values put in are
    // not scanned again. "$TMPX" looks up TMPX, not TMP.
    while (i < word.size()) {
        if (word[i] == '$') {
            std::size_t end = i + 1;
            while (end < word.size() && IsNameChar(word[end])) {
                ++end;
            }
            auto found = variables.find(word.substr(i + 1, end - i - 1));
            if (found != variables.end()) {
                out += found->second;
                i = end;
                continue;
            }
        }
        out += word[i++];
    }
    return out;
}

std::vector<ScriptLine> ParseScript(const std::string& text,
                                    const std::map<std::string, std::string>& variables) {
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a trailing '\n' is still read; a final '\n' does not add an empty
        // line.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++number;
        std::vector<std::string> words = SplitWords(text.substr(start, end - start), number);
        if (!words.empty()) {
            for (std::string& word : words) {
                word = ExpandVariables(word, variables);
            }
            lines.push_back({number, std::move(words)});
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace scenario
