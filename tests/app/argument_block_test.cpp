// The command line reaches the editor as the very bytes the process got, so
// a palette named there opens the file named, whatever its name holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/argument_block.h"
#include "platform/core/core.h"

namespace {

TEST(BuildArgv, CarriesEveryArgumentByteForByte) {
    const std::vector<std::vector<std::string>> commandLines = {
        {"k2pal"},
        {"k2pal", "palette.ppl"},
        {"/usr/bin/k2pal", "first.ppl", "with blank.ppl", ""},
        {"k2pal", "\xC5\x81\xC3\xB3\xC5\xBA.ppl"},            // Łóź: U+0141 must not become 'A'
        {"k2pal", "bad\xFF\xFEutf8.pcx", "\x80", "\xC3"},      // not UTF-8 at all
        {"k2pal", "\xF0\x9F\x8E\xA8 emoji.bmp"},              // beyond U+FFFF
        {"k2pal", "quote\"inside", "back\\\\slash\\", "tab\there"},
    };
    for (const auto& arguments : commandLines) {
        core::SetProcessArguments(arguments);
        ArgumentBlock* block = BuildArgv();
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->count, arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i) {
            EXPECT_EQ(std::string(block->arguments[i]), arguments[i]) << "argument " << i;
        }
        GlobalFree(block);
    }
}

TEST(NarrowArgument, KeepsWhatTheCodeUnitsSay) {
    // A code unit with a zero low byte is a character like any other.
    const WCHAR withZeroLowByte[] = {u'a', 0x0100, u'b', 0};
    EXPECT_EQ(NarrowArgument(withZeroLowByte), "a\xC4\x80" "b");
    const WCHAR withLetter[] = {u'a', 0x0141, u'b', 0};
    EXPECT_EQ(NarrowArgument(withLetter), "a\xC5\x81" "b");
    // Lone surrogates U+DC80..U+DCFF stand for raw bytes.
    const WCHAR rawBytes[] = {0xDCFF, 0xDC80, u'x', 0};
    EXPECT_EQ(NarrowArgument(rawBytes), "\xFF\x80x");
    const WCHAR empty[] = {0};
    EXPECT_EQ(NarrowArgument(empty), "");
}

}  // namespace
