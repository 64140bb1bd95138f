/*
 * Turns the process's wide command line into one block of UTF-8 argument strings and keeps a
 * pointer to it. NarrowArgument converts each argument, BuildArgv sizes, allocates and fills the
 * block from those conversions, and KeepArguments stores the result, which other code reads
 * through argumentBlock.
 */
#include "app/argument_block.h"

#include <cstring>
#include <vector>

#include "base/utf8.h"

namespace {

struct Arguments {
    ArgumentBlock* argumentBlock;
} owned;

}  // namespace

ArgumentBlock* const& argumentBlock = owned.argumentBlock;

std::string NarrowArgument(const WCHAR* argument) {
    std::string out;
    for (const WCHAR* p = argument; *p != 0; ++p) {
        DWORD unit = *p;
        // A high surrogate followed by a low one joins into one code point: D83D then DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the ++p below skips the low half.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (p[1] - 0xDC00));
            ++p;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            // A byte that was not part of valid UTF-8 comes back as itself.
            out += static_cast<char>(unit - 0xDC00);
        } else {
            // Any other lone surrogate keeps its three-byte form, so nothing is lost.
            AppendUtf8(out, unit);
        }
    }
    return out;
}

void KeepArguments() { owned.argumentBlock = BuildArgv(); }

ArgumentBlock* BuildArgv() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // When the command line cannot be split, a block is still made, with a count of zero.
    if (wide == nullptr) count = 0;

    std::vector<std::string> narrowed;
    narrowed.reserve(count);
    SIZE_T stringBytes = 0;
    for (int i = 0; i < count; ++i) {
        narrowed.push_back(NarrowArgument(wide[i]));
        // Each string's bytes plus its terminating zero, so one allocation holds them all.
        stringBytes += narrowed.back().size() + 1;
    }

    const SIZE_T header = sizeof(ArgumentBlock);
    const SIZE_T pointerBytes = sizeof(char*) * count;
    BYTE* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, header + pointerBytes + stringBytes));
    auto* result = reinterpret_cast<ArgumentBlock*>(block);
    result->count = static_cast<DWORD>(count);
    result->arguments = reinterpret_cast<char**>(block + header);
    char* strings = reinterpret_cast<char*>(block + header + pointerBytes);
    for (int i = 0; i < count; ++i) {
        result->arguments[i] = strings;
        std::memcpy(strings, narrowed[i].c_str(), narrowed[i].size() + 1);
        strings += narrowed[i].size() + 1;
    }

    LocalFree(wide);
    return result;
}
