// File types by extension, the .ppl and .pcx conversions, and the default
// extension added to a name typed without one.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "files/file_dialog.h"
#include "files/palette_files.h"
#include "formats/ppl_triples.h"
#include "platform/headless/headless.h"

namespace {

// Each case pairs a path with the type the code under test must report: 1 for .ppl, 2 for .pcx, 3
// for .bmp and 0 for anything else. The match ignores case but must cover the whole text after the
// last dot, so "ppl2", "pp" and a folder's dot followed by a slash all give 0.
TEST(DetectFileType, ClassifiesByTheTextAfterTheLastDot) {
    // An extension of 5000 characters must still give 0; no prefix of it may be taken as a match.
    const std::string longExtension = "pal." + std::string(5000, 'p');
    const struct {
        std::string path;
        int type;
    } cases[] = {
        {"pal.ppl", 1},
        {"pal.PPL", 1},
        {"pal.Ppl", 1},
        {"shot.pcx", 2},
        {"shot.PcX", 2},
        {"/home/me/view.bmp", 3},
        {"dir.bmp/pal.ppl", 1},
        {"pal.ppl2", 0},
        {"pal.pp", 0},
        {"pal.", 0},
        {"pal", 0},
        {"", 0},
        {"C:\\set.old\\pal", 0},   // the extension is "old\pal"
        {"dir.ppl/pal", 0},        // likewise "ppl/pal"
        {longExtension, 0},
    };
    for (const auto& c : cases) {
        // The message keeps only 40 characters so the 5000-character case does not flood the
        // output.
        EXPECT_EQ(DetectFileType(c.path.c_str()), c.type) << c.path.substr(0, 40);
    }
}

TEST(DetectFileType, LeavesThePathAlone) {
    char path[] = "Pal.ppl";
    // The buffer is writable on purpose: the comparison ignores case, but it must not lowercase
    // the caller's path in place.
    DetectFileType(path);
    EXPECT_STREQ(path, "Pal.ppl");
}

// 256 triples, all zero but entry 0.
std::array<BYTE, 768> TriplesWithFirst(BYTE a, BYTE b, BYTE c) {
    // Value-initialised, so every entry but the first is zero.
    std::array<BYTE, 768> triples{};
    triples[0] = a;
    triples[1] = b;
    triples[2] = c;
    return triples;
}

// Builds a .ppl table with only entry 0 set, decodes it in place, packs it and returns entry 0 as
// 0x00RRGGBB.
DWORD DecodeFirstEntry(BYTE red, BYTE green, BYTE blue) {
    auto ppl = TriplesWithFirst(red, green, blue);
    DecodePplTriples(ppl.data());
    return TriplesToTable(ppl)[0];
}

TEST(PplConversion, SixBitChannelsBecomeEightBitColours) {
    EXPECT_EQ(DecodeFirstEntry(63, 0, 0), 0x00FC0000u);     // red 252
    EXPECT_EQ(DecodeFirstEntry(0, 0, 63), 0x000000FCu);     // blue 252
    // Each 6-bit channel is multiplied by 4 in a byte: 64 * 4 = 256 wraps to 0, 255 * 4 = 1020
    // wraps to 252, and 1 gives 4.
    EXPECT_EQ(DecodeFirstEntry(64, 255, 1), 0x0000FC04u);   // 64 wraps to 0, 255 keeps 252
}

TEST(PplConversion, EncodingKeepsTheTopSixBits) {
    DWORD table[256] = {};
    table[0] = 0x00FF8203;  // red 255, green 130, blue 3
    table[1] = 0xAA000000;  // the reserved byte is not written
    // Table entries are 0x00RRGGBB; only the three colour bytes become the triple, so entry 1's
    // 0xAA byte is lost.
    Triples triples = TableToTriples(table);
    // Encoding drops the two low bits of each channel: 255 gives 63, 130 gives 32 and 3 gives 0.
    EncodePplTriples(triples.data());
    EXPECT_EQ(triples[0], 63);
    EXPECT_EQ(triples[1], 32);
    EXPECT_EQ(triples[2], 0);
    EXPECT_EQ(triples[3] | triples[4] | triples[5], 0);

    // Decoding multiplies by 4 again, so the lost low bits come back as zeros.
    DecodePplTriples(triples.data());
    const ColorTable back = TriplesToTable(triples);
    EXPECT_EQ(back[0], 0x00FC8000u);  // 252, 128, 0
    EXPECT_EQ(back[1], 0u);
}

TEST(PplConversion, EveryPplFileSurvivesARoundTrip) {
    std::array<BYTE, 768> original{};
    for (std::size_t i = 0; i < original.size(); ++i) {
        // Every value is below 64, so each byte is a valid 6-bit channel and the round trip of
        // times 4 and divide by 4 must be exact.
        original[i] = static_cast<BYTE>((i * 7 + i / 3) % 64);
    }
    auto work = original;
    DecodePplTriples(work.data());
    Triples written = TableToTriples(TriplesToTable(work));
    EncodePplTriples(written.data());
    EXPECT_EQ(written, original);
}

TEST(PcxConversion, RedGreenBlueBecomeTableOrder) {
    auto pcx = TriplesWithFirst(10, 20, 30);
    // After the swap, red 10 lands in bits 16 to 23 and blue 30 in the low byte, the same layout
    // .ppl decoding gives.
    SwapTripleOrder(pcx.data());
    EXPECT_EQ(TriplesToTable(pcx)[0], 0x000A141Eu);  // red 10, green 20, blue 30, reserved 0
}

// The save dialog adds the default extension to a name typed without one;
// a name ending in "." keeps it and reports no extension, so the editor adds
// its own.
class DefaultExtension : public testing::Test {
protected:
    // Clears answers and messages left by earlier tests.
    void SetUp() override { headless::Reset(); }
    void TearDown() override {
        // A leftover answer means the code asked fewer questions than the test queued.
        EXPECT_TRUE(headless::PendingAnswers().empty());
        headless::ClearAnswers();
    }

    // Queues the Save answer that ChooseSaveFile takes as the typed name; the chosen name ends up
    // in the global fileNameBuffer.
    static BOOL Choose(const std::string& typed, const char* extension) {
        headless::Answer answer;
        answer.kind = headless::DialogKind::Save;
        answer.path = typed;
        headless::QueueAnswer(answer);
        return ChooseSaveFile(kBitmapFilter, extension);
    }
};

TEST_F(DefaultExtension, IsAddedOnlyWhenTheDialogReportedNone) {
    // A trailing dot counts as no extension, so ".ppl" goes after the dot and the name ends up
    // with two dots.
    EXPECT_TRUE(Choose("/tmp/pal.", "ppl"));
    EXPECT_STREQ(fileNameBuffer, "/tmp/pal..ppl");

    // An extension that is already there stays, even when it differs from the default.
    EXPECT_TRUE(Choose("/tmp/pal.txt", "ppl"));
    EXPECT_STREQ(fileNameBuffer, "/tmp/pal.txt");
}

TEST_F(DefaultExtension, NeverRunsPastTheNameBuffer) {
    // 1019 characters leave exactly room for ".bmp" and the terminator.
    const std::string fits = std::string(1018, 'a') + ".";
    EXPECT_TRUE(Choose(fits, "bmp"));
    EXPECT_EQ(std::strlen(fileNameBuffer), 1023u);
    EXPECT_STREQ(fileNameBuffer + 1019, ".bmp");

    // 1020 characters plus ".bmp" and the terminator would need 1025 bytes, one more than fits.
    const std::string tooLong = std::string(1019, 'a') + ".";
    headless::Answer ok;
    ok.kind = headless::DialogKind::Message;
    // The refusal shows a message box, which takes this queued answer.
    headless::QueueAnswer(ok);
    EXPECT_FALSE(Choose(tooLong, "bmp"));
    EXPECT_EQ(std::string(fileNameBuffer), tooLong);
    ASSERT_TRUE(headless::LastMessage().has_value());
    EXPECT_EQ(headless::LastMessage()->text, "The file name is too long");
}

TEST(FileDialog, FilterListsArePairsEndedByAnEmptyString) {
    const auto pairs = [](const char* list) {
        std::string joined;
        // Each entry is followed by its own terminator, so stepping strlen + 1 reaches the next
        // one; the empty string after the last pair ends the walk.
        for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) {
            joined += p;
            joined += '|';
        }
        return joined;
    };
    EXPECT_EQ(pairs(kOpenPaletteFilter),
              "Supported Files|*.ppl;*.pcx;*.bmp;*.gpl;*.pal;*.act;*.hex;*.png|Palette Files|*.ppl|"
              "KE2 Screen Shots|*.pcx|Bitmap Files|*.bmp|Other Palettes|*.gpl;*.pal;*.act;*.hex;*.png|");
    EXPECT_EQ(pairs(kBitmapFilter), "Bitmap Files|*.bmp|");
    EXPECT_EQ(pairs(kSavePaletteFilter), "Palette Files|*.ppl|");
}

}  // namespace
