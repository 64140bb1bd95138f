// Reading scenario scripts: words, quotes, escapes, comments, variables and
// line numbers, and the command checks that turn mistakes into script errors
// before anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/scenario/arguments.h"
#include "tools/scenario/commands.h"
#include "tools/scenario/script.h"

namespace {

using scenario::ScriptError;
using Words = std::vector<std::string>;

// Spaces and tabs separate words. A '#' begins a comment only at the start of a word outside
// quotes, as a#b.ppl shows. A quoted "" yields an empty word, and a trailing \r is dropped so CRLF
// scripts split the same.
TEST(ScenarioScript, SplitsWordsAsWritten) {
    struct Case {
        const char* line;
        Words words;
    };
    // The \xHH case is compared with a length-given std::string, 4 bytes C5 81 00 7A, so the
    // embedded NUL is kept.
    const Case cases[] = {
        {"", {}},
        {"   \t  ", {}},
        {"# only a comment", {}},
        {"lclick 10 20", {"lclick", "10", "20"}},
        {"  tick\t3  ", {"tick", "3"}},
        {"tick 3 # three ticks", {"tick", "3"}},
        {"answer open a#b.ppl", {"answer", "open", "a#b.ppl"}},
        {"expect item bar 4 \"\" grayed", {"expect", "item", "bar", "4", "", "grayed"}},
        {"expect message \"Confirm\" \"modified\\r\\nDo you\"", {"expect", "message", "Confirm", "modified\r\nDo you"}},
        {"start \"with \\\"quote\\\" and \\\\\"", {"start", "with \"quote\" and \\"}},
        {"start \"\\xC5\\x81\\x00z\"", {"start", std::string("\xC5\x81\0z", 4)}},
        {"start \"# not a comment\"", {"start", "# not a comment"}},
        {"tick\r", {"tick"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scenario::SplitWords(c.line, 1), c.words) << c.line;
    }
}

TEST(ScenarioScript, RejectsBrokenQuotes) {
    // These are rejected: an unclosed quote, an unknown escape, \x with one hex digit, text
    // straight after a closing quote, and a backslash at the very end.
    for (const char* line : {"start \"open", "start \"bad \\q\"", "start \"\\x4\"", "start \"a\"b", "start \"a\\"}) {
        EXPECT_THROW(scenario::SplitWords(line, 7), ScriptError) << line;
    }
    try {
        scenario::SplitWords("start \"open", 7);
    } catch (const ScriptError& error) {
        // The error carries the line number passed to SplitWords, not a count of its own.
        EXPECT_EQ(error.line(), 7);
    }
}

// A name after '$' is read whole and replaced only when it is a known variable, so $TMPDIR is not
// TMP followed by DIR. Unknown names and a lone trailing '$' stay as written.
TEST(ScenarioScript, ExpandsOnlyKnownVariables) {
    const std::map<std::string, std::string> variables = {{"TMP", "/tmp/x"}, {"SCRIPTDIR", "/s"}};
    EXPECT_EQ(scenario::ExpandVariables("$TMP/a.ppl", variables), "/tmp/x/a.ppl");
    // The substitution is plain text: no path joining, hence the doubled slash.
    EXPECT_EQ(scenario::ExpandVariables("$SCRIPTDIR/f/$TMP", variables), "/s/f//tmp/x");
    EXPECT_EQ(scenario::ExpandVariables("$TMPDIR/a", variables), "$TMPDIR/a");
    EXPECT_EQ(scenario::ExpandVariables("cost$", variables), "cost$");
    EXPECT_EQ(scenario::ExpandVariables("$HOME", variables), "$HOME");
}

// Blank and comment-only lines are dropped but still counted, from 1, with \r\n ending lines like
// \n. A final line without a newline is kept, and variables expand inside quoted words, which stay
// one word.
TEST(ScenarioScript, KeepsLineNumbersAcrossBlankLinesAndComments) {
    const std::string text = "# header\r\n\r\nstart \"$TMP/a b\"\n  \n# note\ntick 2\nexpect running";
    auto lines = scenario::ParseScript(text, {{"TMP", "/t"}});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].words, (Words{"start", "/t/a b"}));
    EXPECT_EQ(lines[1].line, 6);
    EXPECT_EQ(lines[2].line, 7);
    EXPECT_EQ(lines[2].words, (Words{"expect", "running"}));
}

// Each mistake parses into one line; PrepareCommand then rejects it, so the script fails before
// the editor starts. The cases cover unknown commands, missing or extra words, non-numbers,
// out-of-range values, bad key names and menu paths, malformed colours, repeated or unknown flags,
// and frame lists of seven values or ending in 8.
TEST(ScenarioCommands, MistakesAreFoundBeforeRunning) {
    const char* mistakes[] = {
        "frobnicate",
        "desktop 800",
        "desktop 0 600",
        "tick x",
        "tick -1",
        "lclick 10",
        "lclick 10 twenty",
        "wheel +2",
        "wheel 0",
        "key ctrl+",
        "key shift+a",
        "key f13",
        "key ctrl",
        "keydown alt",
        "choose Palette",
        "choose Palette//Open",
        "command",
        "close now",
        "answer",
        "answer open",
        "answer color 1 2",
        "answer color 1 2 256",
        "answer color 255 0 0x10",  // components are decimal
        "answer message maybe",
        "answer printer ok",
        "answer message ok after x",
        "expect",
        "expect palette 256 000000",
        "expect palette 0 00000",
        "expect palette 0 GG0000",
        "expect palette 0 1234567",
        "expect scene-color 0 123456789",
        "expect pixel 1 2 0x",
        "expect pixel 1 2",
        "expect item menubar 0 \"x\"",
        "expect item bar 0 \"x\" checked grayed checked",
        "expect item bar 0 \"x\" shiny",
        "expect selected 256",
        "expect modified 2",
        "expect frames 0 1 2 3 4 5 6",
        "expect frames 0 1 2 3 4 5 6 8",
        "expect message \"only caption\"",
        "expect file a.ppl",
        "expect file a.ppl 768 abc",
        "expect weather sunny",
        "dump",
    };
    for (const char* mistake : mistakes) {
        auto lines = scenario::ParseScript(mistake, {});
        // Requiring one parsed line shows each error comes from PrepareCommand, not from reading
        // the script.
        ASSERT_EQ(lines.size(), 1u) << mistake;
        EXPECT_THROW(scenario::PrepareCommand(lines[0]), ScriptError) << mistake;
    }
}

// The phase tells when a command may run: desktop before start, start itself, input that drives
// the loop, answers at any time, and checks and screenshots that only observe.
TEST(ScenarioCommands, WellFormedCommandsTakeTheirPhase) {
    struct Case {
        const char* line;
        scenario::Phase phase;
    };
    using P = scenario::Phase;
    const Case cases[] = {
        {"desktop 1024 768", P::BeforeStart},
        {"start a.ppl b.ppl", P::Start},
        {"tick", P::Drive},
        {"key ctrl+z", P::Drive},
        {"keydown rctrl", P::Drive},
        {"choose View/Background/Load Sample", P::Drive},
        {"answer popup Edit Color after 2", P::Anytime},
        {"expect item view 0 \"&Peons\" grayed", P::Observe},
        {"expect palette 5 0x0A141E", P::Observe},
        {"expect file a.ppl 768 E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855", P::Observe},
        {"screenshot shot.bmp", P::Observe},
    };
    for (const Case& c : cases) {
        auto lines = scenario::ParseScript(c.line, {});
        ASSERT_EQ(lines.size(), 1u);
        scenario::Command command = scenario::PrepareCommand(lines[0]);
        EXPECT_EQ(command.phase, c.phase) << c.line;
    }
    auto start = scenario::ParseScript("start a.ppl \"b c.ppl\"", {});
    // A quoted name with a space stays a single start argument.
    EXPECT_EQ(scenario::PrepareCommand(start[0]).startArguments, (Words{"a.ppl", "b c.ppl"}));
    // tick N is N steps, each of which lets the loop run.
    auto tick = scenario::ParseScript("tick 4", {});
    EXPECT_EQ(scenario::PrepareCommand(tick[0]).steps.size(), 4u);
}

// Six digits leave the reserved byte out of the comparison; eight hold it to
// the value written.
TEST(ScenarioCommands, ColoursCompareSixOrEightDigits) {
    struct Case {
        const char* word;
        DWORD found;
        bool matches;
    };
    // With six digits, 1E140A matches 0x281E140A because the top byte is ignored. With eight,
    // 001E140A fails against it. 0xFFFFFF has six digits after the prefix, so it matches
    // 0xFFFFFFFF. A 0x prefix and lower case are accepted.
    const Case cases[] = {
        {"1E140A", 0x001E140A, true},     {"1E140A", 0x281E140A, true},     {"1E140A", 0x281E140B, false},
        {"001E140A", 0x001E140A, true},   {"001E140A", 0x281E140A, false},  {"281E140A", 0x281E140A, true},
        {"0x281e140a", 0x281E140A, true}, {"FF000000", 0x00000000, false},  {"0xFFFFFF", 0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        auto lines = scenario::ParseScript(std::string("expect palette 0 ") + c.word, {});
        scenario::Arguments args(lines[0]);
        // Index 2 picks the colour word, so Arguments counts from the word after the command name.
        EXPECT_EQ(args.ColorValue(2).Matches(c.found), c.matches) << c.word << " against " << std::hex << c.found;
    }
}

}  // namespace
