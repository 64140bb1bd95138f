// What the runner writes and compares: SHA-256 digests, screenshots as
// bottom-up 24-bit .bmp files, and JSON strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/scenario/screenshot.h"
#include "tools/scenario/sha256.h"
#include "tools/scenario/state_dump.h"

namespace {

TEST(Sha256, MatchesPublishedDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padded block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scenario::Sha256Hex(c.message.data(), c.message.size()), c.digest)
            << c.message.size() << " bytes";
    }
}

TEST(Screenshot, WritesBottomUpRowsPaddedToFourBytes) {
    core::Framebuffer framebuffer;
    framebuffer.width = 3;
    framebuffer.height = 2;
    framebuffer.pixels = {0x112233, 0x445566, 0x778899,   // top row
                          0xAABBCC, 0xDDEEFF, 0x010203};  // bottom row
    std::vector<BYTE> bmp = scenario::EncodeBmp24(framebuffer);
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);

    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    std::memcpy(&file, bmp.data(), sizeof file);
    std::memcpy(&info, bmp.data() + 14, sizeof info);
    EXPECT_EQ(static_cast<int>(file.bfType), 0x4D42);
    EXPECT_EQ(static_cast<size_t>(file.bfSize), bmp.size());  // a copy: the packed field is not aligned
    EXPECT_EQ(static_cast<DWORD>(file.bfOffBits), 54u);
    EXPECT_EQ(info.biSize, 40u);
    EXPECT_EQ(info.biWidth, 3);
    EXPECT_EQ(info.biHeight, 2);  // positive: the first stored row is the bottom one
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biCompression, BI_RGB);

    const std::vector<BYTE> rows = {
        0xCC, 0xBB, 0xAA, 0xFF, 0xEE, 0xDD, 0x03, 0x02, 0x01, 0, 0, 0,  // bottom row, blue first
        0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0,  // top row
    };
    EXPECT_EQ(std::vector<BYTE>(bmp.begin() + 54, bmp.end()), rows);
}

TEST(JsonQuote, EscapesWhatJsonNeedsAndKeepsUtf8) {
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"&Palette", "\"&Palette\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"line\r\nnext\ttab", "\"line\\r\\nnext\\ttab\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"\xC5\x81\xC3\xB3\xC5\xBA", "\"\xC5\x81\xC3\xB3\xC5\xBA\""},
        {"\xF0\x9F\x8E\xA8", "\"\xF0\x9F\x8E\xA8\""},
        // Bytes that are not UTF-8 become the code point of the same number.
        {"bad\xFF", "\"bad\\u00FF\""},
        {"\xC3", "\"\\u00C3\""},
        {"\xC0\xAF", "\"\\u00C0\\u00AF\""},          // overlong
        {"\xED\xA0\x80", "\"\\u00ED\\u00A0\\u0080\""},  // surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scenario::JsonQuote(c.text), c.json);
    }
}

}  // namespace
