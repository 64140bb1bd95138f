// UTF-8 and UTF-16 at the system boundary: every name the system can give
// comes back to the same units, and bytes that are not UTF-8 name nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/wide_text.h"

namespace {

struct Pair {
    std::string bytes;
    std::u16string units;
};

TEST(WideText, ConvertsBothWays) {
    const Pair cases[] = {
        {"", u""},
        {"palette.ppl", u"palette.ppl"},
        {"C:\\Mods\\\xC3\x84rger.ppl", u"C:\\Mods\\\u00C4rger.ppl"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.ppl", u"\u65E5\u672C.ppl"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},                 // a pair of surrogates
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},                 // the last code point
        {"a\xED\xA0\x80z", std::u16string(u"a\xD800z")},       // an unpaired high surrogate
        {"\xED\xB0\x80", std::u16string(u"\xDC00")},           // an unpaired low surrogate
        {"\xED\xB0\x80\xED\xA0\x80", std::u16string(u"\xDC00\xD800")},  // the wrong order is no pair
    };
    for (const Pair& pair : cases) {
        SCOPED_TRACE(pair.bytes);
        EXPECT_EQ(NarrowFromSystem(pair.units), pair.bytes);
        std::u16string units = u"left over";
        ASSERT_TRUE(WidenForSystem(pair.bytes, &units));
        EXPECT_EQ(units, pair.units);
    }
}

TEST(WideText, RefusesBytesThatAreNotUtf8) {
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "\x80"sv,                  // a continuation byte alone
        "ab\xC3"sv,                // a sequence cut at the end
        "\xE6\x97"sv,              // a three-byte sequence cut short
        "\xC3\x28"sv,              // a lead byte without its continuation
        "\xC0\x80"sv,              // an overlong zero
        "\xE0\x80\xAF"sv,          // an overlong slash
        "\xF0\x80\x80\xAF"sv,      // an overlong slash in four bytes
        "\xF4\x90\x80\x80"sv,      // past U+10FFFF
        "\xFF"sv,                  // never in UTF-8
        "name\0.ppl"sv,            // an embedded zero would cut the name short
    };
    for (const std::string_view bytes : cases) {
        SCOPED_TRACE(std::string(bytes));
        std::u16string units = u"untouched";
        EXPECT_FALSE(WidenForSystem(bytes, &units));
        EXPECT_EQ(units, u"untouched");
    }
}

}  // namespace
