// Which command lines ask for --help or --version instead of the editor, and
// a failed write of the answer is not reported as success.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program_info.h"

namespace {

// Only a command line of exactly two arguments whose second is --help or --version, byte for byte,
// asks; nothing is trimmed, folded or abbreviated.
TEST(InfoRequestOf, OnlyALoneOptionAsks) {
    struct Case {
        std::vector<const char*> arguments;
        InfoRequest expected;
    };
    const Case cases[] = {
        {{"k2pal"}, InfoRequest::None},
        {{"k2pal", "--help"}, InfoRequest::Help},
        {{"k2pal", "--version"}, InfoRequest::Version},
        {{"/usr/bin/k2pal", "--version"}, InfoRequest::Version},
        // Among other arguments, or spelt otherwise, it is a file name.
        {{"k2pal", "a.ppl", "--help"}, InfoRequest::None},
        {{"k2pal", "--help", "a.ppl"}, InfoRequest::None},
        {{"k2pal", "--help", "--version"}, InfoRequest::None},
        {{"k2pal", "./--help"}, InfoRequest::None},
        {{"k2pal", "--HELP"}, InfoRequest::None},
        {{"k2pal", "--help "}, InfoRequest::None},
        {{"k2pal", "-h"}, InfoRequest::None},
        {{"k2pal", "--versions"}, InfoRequest::None},
        {{"k2pal", ""}, InfoRequest::None},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = c.arguments;
        // argv ends in a null pointer as a real main gets it, and argc does not count it.
        argv.push_back(nullptr);
        EXPECT_EQ(InfoRequestOf(static_cast<int>(c.arguments.size()), argv.data()), c.expected)
            << "with " << c.arguments.size() << " arguments, last \"" << c.arguments.back() << "\"";
    }
}

// Runs PrintInfo into a temporary file, then rewinds and reads back every byte written; the exit
// code comes back through code.
std::string PrintedText(InfoRequest request, int* code) {
    std::FILE* file = std::tmpfile();
    *code = PrintInfo(request, file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(PrintInfo, WritesUsageAndVersion) {
    int code = -1;
    const std::string usage = PrintedText(InfoRequest::Help, &code);
    EXPECT_EQ(code, 0);
    // rfind from position 0 only matches at the start, so the usage line must come first.
    EXPECT_EQ(usage.rfind("Usage: k2pal [PALETTE]\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("--version"), std::string::npos);

    const std::string version = PrintedText(InfoRequest::Version, &code);
    EXPECT_EQ(code, 0);
    // Exactly the name, the build's version string and one newline.
    EXPECT_EQ(version, std::string("k2pal ") + K2PAL_PROJECT_VERSION + "\n");
}

TEST(PrintInfo, AFullDeviceIsAFailure) {
    // Every write to /dev/full fails for lack of space, so the help text cannot be written;
    // PrintInfo must return 1 and name the failure on stderr.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    // stderr is captured so the message can be checked without reaching the test's output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrintInfo(InfoRequest::Help, full), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("k2pal: cannot write"), std::string::npos);
    std::fclose(full);
}

}  // namespace
