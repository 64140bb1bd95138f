// A script line's arguments, checked as the command is prepared, and the
// text forms the runner's messages use.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32.h"
#include "tools/scenario/script.h"

namespace scenario {

class Arguments {
public:
    explicit Arguments(const ScriptLine& line) : line_(line) {}

    const std::string& Name() const { return line_.words[0]; }
    // The words after the command's name; Word(0) is the first of them.
    std::size_t Count() const { return line_.words.size() - 1; }
    const std::string& Word(std::size_t index) const { return line_.words.at(index + 1); }

    // Throws ScriptError for this line.
    [[noreturn]] void Error(const std::string& message) const;
    void RequireCount(std::size_t minimum, std::size_t maximum, const std::string& usage) const;

    // A decimal number from `minimum` to `maximum` (a leading '+' allowed).
    long Integer(std::size_t index, long minimum, long maximum, const char* what) const;
    bool Flag(std::size_t index) const { return Integer(index, 0, 1, "the value") != 0; }

    // "RRGGBB" compares the low 24 bits; "XXRRGGBB" all 32, the reserved
    // byte included. Either may start with "0x".
    struct Color {
        DWORD value;
        DWORD mask;
        bool Matches(DWORD found) const { return (found & mask) == value; }
    };
    Color ColorValue(std::size_t index) const;

    // The words from `index` up to `end`, joined by single blanks.
    std::string Rest(std::size_t index, std::size_t end = std::string::npos) const;

private:
    const ScriptLine& line_;
};

// Six or eight upper-case hexadecimal digits, as many as `mask` covers.
std::string HexColor(DWORD value, DWORD mask);
// A double-quoted form with the script's escapes.
std::string Quoted(const std::string& text);
std::string Number(long value);

}  // namespace scenario
