// The command line: argument bytes through GetCommandLineW and
// CommandLineToArgvW and back through NarrowArgument, without loss; and the
// documented splitting rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/win32.h"

namespace {

// Splits a line with CommandLineToArgvW and checks two things the API guarantees: a null entry
// after the last argument, and LocalFree returning null once the array is freed.
std::vector<std::u16string> Split(const std::u16string& line) {
    int count = -1;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    EXPECT_NE(argv, nullptr);
    std::vector<std::u16string> out;
    // Returning here avoids reading argv after a failed split. EXPECT_NE has already recorded the
    // failure.
    if (argv == nullptr) return out;
    for (int i = 0; i < count; ++i) out.emplace_back(argv[i]);
    EXPECT_EQ(argv[count], nullptr);
    EXPECT_EQ(LocalFree(argv), nullptr);
    return out;
}

// Sets the process arguments, reads them back as the wide command line, splits that line and
// narrows each piece. Equality with the input therefore means that quoting, splitting and the byte
// conversion all lose nothing.
std::vector<std::string> RoundTrip(const std::vector<std::string>& arguments) {
    core::SetProcessArguments(arguments);
    int count = -1;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(core::NarrowArgument(argv[i]));
    LocalFree(argv);
    return out;
}

TEST(Arguments, ByteStringsComeBackExactly) {
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/k2pal"},
        {"/usr/bin/k2pal", "palette.ppl"},
        {"/opt/my tools/k2pal", "with blank.ppl", "tab\there", ""},
        {"k2pal", "", "", "last"},
        {"k2pal", "\"quoted\"", "a\"b", "\"", "\"\""},
        {"k2pal", "back\\slash", "trailing\\", "trailing\\\\", "\\\"", "a b\\", "\\\\server\\share\\x.ppl"},
        {"k2pal", "\xC5\x81\xC3\xB3" "d\xC5\xBA.ppl", "caf\xC3\xA9", "\xF0\x9F\x8E\xA8 art"},
        {"k2pal", "\xFF\xFE", "bad\x80tail", "\xC5", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"},
        {"k2pal", "mixed \xC5\x81 and \xC5 alone \"q\" \\"},
        {"/path with \"quote\"/k2pal", "x"},
        {"", "first program path empty"},
    };
    for (const auto& arguments : cases) {
        // The last argument labels a failing case in the output.
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(RoundTrip(arguments), arguments);
    }
}

TEST(Arguments, RandomByteStringsComeBackExactly) {
    // With a fixed seed, every run generates the same 300 cases, so a failure can be reproduced.
    std::mt19937 random(20240611);
    const std::string alphabet = " \t\"\\a\x80\xC5\x81\xFF\xE2\x82\xAC\xF0\x9F";
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> arguments{"k2pal"};
        // Each round has one to four arguments after the program name, each 0 to 8 bytes long.
        const int count = static_cast<int>(random() % 4) + 1;
        for (int i = 0; i < count; ++i) {
            std::string argument;
            const int length = static_cast<int>(random() % 9);
            for (int j = 0; j < length; ++j) {
                // Half from an alphabet of awkward bytes, half any byte but 0.
                argument += (random() % 2 != 0) ? alphabet[random() % alphabet.size()]
                                                : static_cast<char>(random() % 255 + 1);
            }
            arguments.push_back(argument);
        }
        // The ASSERT stops at the first failing round, which the message names.
        ASSERT_EQ(RoundTrip(arguments), arguments) << "round " << round;
    }
}

// Bytes that form valid UTF-8 become UTF-16, with a code point above 0xFFFF becoming a surrogate
// pair. Each byte that does not form valid UTF-8 becomes 0xDC00 plus the byte, and NarrowArgument
// maps such units back to the original byte.
TEST(Arguments, Utf8BecomesUtf16AndStrayBytesBecomeLoneSurrogates) {
    EXPECT_EQ(core::WidenArgument("\xC5\x81"), u"\u0141");
    EXPECT_EQ(core::WidenArgument("a\xF0\x9F\x8E\xA8z"), u"a\U0001F3A8z");
    EXPECT_EQ(core::WidenArgument("\xFF"), std::u16string(1, u'\xDCFF'));
    // A lead byte without its continuation is stray on its own, while the A after it is still read
    // as a normal character.
    EXPECT_EQ(core::WidenArgument("\xC5" "A"), (std::u16string{u'\xDCC5', u'A'}));
    // An encoded surrogate and an overlong form are not valid UTF-8.
    EXPECT_EQ(core::WidenArgument("\xED\xA0\x80"), (std::u16string{u'\xDCED', u'\xDCA0', u'\xDC80'}));
    EXPECT_EQ(core::WidenArgument("\xC0\xAF"), (std::u16string{u'\xDCC0', u'\xDCAF'}));

    const char16_t letter[] = {0x0141, 0};
    EXPECT_EQ(core::NarrowArgument(letter), "\xC5\x81");
    const char16_t stray[] = {u'x', 0xDC80, 0xDCFF, 0};
    EXPECT_EQ(core::NarrowArgument(stray), "x\x80\xFF");
}

// Only arguments that are empty or contain a blank or a quote get quoted. Inside the quotes each
// quote gets a backslash. A trailing backslash in an unquoted argument stays single.
TEST(Arguments, CommandLineIsQuotedOnlyWhereNeeded) {
    core::SetProcessArguments({"/bin/k2pal", "plain", "two words", "", "say \"hi\"", "end\\"});
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"/bin/k2pal plain \"two words\" \"\" \"say \\\"hi\\\"\" end\\");
}

// Backslashes are literal unless they come before a quote. 2n backslashes before a quote give n,
// and the quote toggles quoting. 2n+1 backslashes give n and a literal quote. Inside quotes, a
// doubled quote gives one literal quote and the argument stays quoted.
TEST(Arguments, SplittingFollowsTheDocumentedRules) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> expected;
    };
    const std::vector<Case> cases = {
        {u"p \"abc\" d e", {u"p", u"abc", u"d", u"e"}},
        {u"p a\\\\b d\"e f\"g h", {u"p", u"a\\\\b", u"de fg", u"h"}},
        {u"p a\\\\\\\"b c d", {u"p", u"a\\\"b", u"c", u"d"}},
        {u"p a\\\\\\\\\"b c\" d e", {u"p", u"a\\\\b c", u"d", u"e"}},
        {u"p a\"b\"\" c d", {u"p", u"ab\" c d"}},
        {u"p \"\" x", {u"p", u"", u"x"}},
        {u"p \t a \t  ", {u"p", u"a"}},
        {u"p \"unterminated arg", {u"p", u"unterminated arg"}},
        // The program's path: up to the closing quote, or to the first blank,
        // with no escapes.
        {u"\"C:\\Program Files\\k2.exe\" x", {u"C:\\Program Files\\k2.exe", u"x"}},
        {u"C:\\dir\\k2.exe x", {u"C:\\dir\\k2.exe", u"x"}},
        {u"a\\\"b c", {u"a\\\"b", u"c"}},
        {u"\"\" x", {u"", u"x"}},
    };
    for (const Case& c : cases) {
        // The line is narrowed one code unit at a time only for the failure message, and all these
        // cases are ASCII.
        EXPECT_EQ(Split(c.line), c.expected) << std::string(c.line.begin(), c.line.end());
    }
    // An empty command line stands for the program alone.
    EXPECT_EQ(Split(u"").size(), 1u);
}

}  // namespace
