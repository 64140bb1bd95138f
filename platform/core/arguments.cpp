// The process's command line: the argument bytes become one UTF-16 command
// line quoted the way CommandLineToArgvW splits it again, and the split
// arguments come back to the very same bytes through NarrowArgument.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/start_arguments.h"
#include "base/utf8.h"

namespace {

std::vector<std::string> processArguments;
bool argumentsGiven = false;
std::u16string commandLine;
bool commandLineBuilt = false;

constexpr char16_t kQuotedQuote = 0xDC22;  // a '"' inside argv[0]; see core.h

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// argv[0] follows its own rule: quoted or not, it has no escapes, so only
// blanks need the quotes and a quote itself cannot appear.
void AppendProgramPath(std::u16string& line, const std::string& path) {
    std::u16string wide = core::WidenArgument(path);
    bool needsQuotes = wide.empty();
    for (char16_t& unit : wide) {
        if (unit == u'"') unit = kQuotedQuote;
        if (IsBlank(unit)) needsQuotes = true;
    }
    if (needsQuotes) line += u'"';
    line += wide;
    if (needsQuotes) line += u'"';
}

// The documented rules backwards: quotes around arguments with blanks (and
// empty ones), backslashes doubled before a quote, quotes escaped.
void AppendArgument(std::u16string& line, const std::string& argument) {
    const std::u16string wide = core::WidenArgument(argument);
    bool needsQuotes = wide.empty();
    for (char16_t unit : wide) {
        if (IsBlank(unit) || unit == u'"') needsQuotes = true;
    }
    if (!needsQuotes) {
        line += wide;
        return;
    }
    line += u'"';
    std::size_t backslashes = 0;
    for (char16_t unit : wide) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        if (unit == u'"') {
            line.append(backslashes * 2 + 1, u'\\');
        } else {
            line.append(backslashes, u'\\');
        }
        backslashes = 0;
        line += unit;
    }
    line.append(backslashes * 2, u'\\');  // they stand before the closing quote
    line += u'"';
}

}  // namespace

namespace core {

void SetProcessArguments(const std::vector<std::string>& arguments) {
    processArguments = arguments;
    argumentsGiven = true;
    commandLineBuilt = false;
}

std::u16string WidenArgument(const std::string& bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        char32_t code = 0;
        const int length = DecodeUtf8(p, left, &code, false);
        if (length == 0) {
            out += static_cast<char16_t>(0xDC00 + *p);
            ++p;
            --left;
            continue;
        }
        AppendUtf16(out, code);
        p += length;
        left -= static_cast<std::size_t>(length);
    }
    return out;
}

std::string NarrowArgument(const WCHAR* argument) {
    std::string out;
    if (argument == nullptr) return out;
    for (const WCHAR* p = argument; *p != 0; ++p) {
        const char32_t unit = *p;
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (p[1] - 0xDC00));
            ++p;
        } else if (unit >= 0xDC01 && unit <= 0xDCFF) {
            out += static_cast<char>(unit - 0xDC00);  // a byte carried as itself
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);  // never made by WidenArgument
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace core

LPWSTR GetCommandLineW() {
    if (!commandLineBuilt) {
        const std::vector<std::string> arguments = argumentsGiven ? processArguments : core::system::StartArguments();
        commandLine.clear();
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (i == 0) {
                AppendProgramPath(commandLine, arguments[0]);
            } else {
                commandLine += u' ';
                AppendArgument(commandLine, arguments[i]);
            }
        }
        commandLineBuilt = true;
    }
    return commandLine.data();
}

namespace {

// The program's path: up to the closing quote, or up to the first blank.
std::u16string TakeProgramPath(const WCHAR*& p) {
    std::u16string first;
    if (*p == u'"') {
        ++p;
        while (*p != 0 && *p != u'"') first += *p++;
        if (*p == u'"') ++p;
    } else {
        while (*p != 0 && !IsBlank(*p)) first += *p++;
    }
    return first;
}

// Backslashes count only before a quote: 2n of them stand for n and a quote
// that opens or closes; 2n + 1 for n and a literal quote.
void TakeBackslashes(const WCHAR*& p, std::u16string& argument) {
    std::size_t backslashes = 0;
    while (*p == u'\\') {
        ++backslashes;
        ++p;
    }
    if (*p != u'"') {
        argument.append(backslashes, u'\\');
        return;
    }
    argument.append(backslashes / 2, u'\\');
    if (backslashes % 2 == 1) {
        argument += u'"';
        ++p;
    }
}

// One argument after the program's path, from `p` (at a non-blank) on.
std::u16string TakeArgument(const WCHAR*& p) {
    std::u16string argument;
    bool quoted = false;
    while (*p != 0 && (quoted || !IsBlank(*p))) {
        if (*p == u'\\') {
            TakeBackslashes(p, argument);
        } else if (*p == u'"' && quoted && p[1] == u'"') {
            argument += u'"';  // "" inside quotes: a literal quote
            p += 2;
        } else if (*p == u'"') {
            quoted = !quoted;
            ++p;
        } else {
            argument += *p++;
        }
    }
    return argument;
}

// One block: the pointer array (null-terminated), then the strings.
LPWSTR* PackArguments(const std::vector<std::u16string>& arguments, int* count) {
    std::size_t units = 0;
    for (const auto& argument : arguments) units += argument.size() + 1;
    const std::size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<unsigned char*>(std::malloc(pointerBytes + units * sizeof(WCHAR)));
    if (block == nullptr) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    auto** pointers = reinterpret_cast<LPWSTR*>(block);
    auto* strings = reinterpret_cast<WCHAR*>(block + pointerBytes);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        pointers[i] = strings;
        std::memcpy(strings, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(WCHAR));
        strings += arguments[i].size() + 1;
    }
    pointers[arguments.size()] = nullptr;
    if (count != nullptr) *count = static_cast<int>(arguments.size());
    return pointers;
}

}  // namespace

LPWSTR* CommandLineToArgvW(LPCWSTR line, int* count) {
    std::vector<std::u16string> arguments;
    const WCHAR* p = line != nullptr ? line : u"";

    if (*p == 0) {
        // An empty command line stands for the program alone.
        arguments.push_back(core::WidenArgument(core::system::ProgramPath()));
    } else {
        arguments.push_back(TakeProgramPath(p));
        for (;;) {
            while (IsBlank(*p)) ++p;
            if (*p == 0) break;
            arguments.push_back(TakeArgument(p));
        }
    }
    return PackArguments(arguments, count);
}
