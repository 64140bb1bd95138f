// PNG palettes against small pictures made outside either PNG library
// (fixtures/make_png_fixtures.py), so the libpng build and the Windows build
// (the system's codecs) answer the same files the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "tests/formats/fixture_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The test expects every fixture to hold the same counting palette: entry i is red i, green 255 -
// i and blue 7 * i cut to 8 bits. For example, entry 40 is (40, 215, 24), because 280 & 0xFF is
// 24.
TEST(PngPalettes, IndexedPicturesOfTwoSixteenAndTwoHundredFiftySixColours) {
    const struct {
        const char* fixture;
        int colors;
    } cases[] = {{"indexed_2.png", 2}, {"indexed_16.png", 16}, {"indexed_256.png", 256}};
    for (const auto& c : cases) {
        // Every failure inside the loop names the fixture it came from, so one broken file among
        // the three is easy to spot.
        SCOPED_TRACE(c.fixture);
        const Result<PaletteColors> read = ReadPalette(PaletteFormat::Png, FixtureBytes(c.fixture));
        ASSERT_TRUE(read.ok()) << read.reason();
        // This is an assertion, not an expectation, so a short palette ends the case before the
        // loop below indexes past its end.
        ASSERT_EQ(read->size(), std::size_t(c.colors));
        for (unsigned i = 0; i < unsigned(c.colors); ++i) {
            EXPECT_EQ((*read)[i], MakePaletteColor(i, 255 - i, (7 * i) & 0xFF)) << "entry " << i;
        }
    }
}

TEST(PngPalettes, FilesWithoutAPaletteToReadAreRefusedWithTheirReason) {
    // This exact reason is expected for PNGs that parse but store colours instead of palette
    // indices.
    const std::string notIndexed = "not an indexed PNG: its pixels are colours, not palette entries";
    // Only the first 7 or 8 bytes of this fixture are used, to build inputs that stop inside or
    // right after the PNG signature.
    const Bytes signature = FixtureBytes("indexed_2.png");
    const struct {
        const char* what;
        Bytes bytes;
        std::string error;  // exact, or the start of the reason when it ends in ": "
    } cases[] = {
        {"empty", {}, "not a PNG file"},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', '\n'}, "not a PNG file"},
        {"seven bytes of the signature", Bytes(signature.begin(), signature.begin() + 7), "not a PNG file"},
        {"the signature alone", Bytes(signature.begin(), signature.begin() + 8), "damaged PNG: "},
        {"ends inside the header", FixtureBytes("ends_in_header.png"), "damaged PNG: "},
        {"16 bits a pixel", FixtureBytes("indexed_16_bits.png"), "damaged PNG: "},
        {"no palette chunk", FixtureBytes("indexed_without_palette.png"), "damaged PNG: "},
        {"true colour", FixtureBytes("rgb.png"), notIndexed},
        {"gray", FixtureBytes("gray.png"), notIndexed},
    };
    // Seven signature bytes are still "not a PNG file". All eight pass the signature check and
    // fail later as damaged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<PaletteColors> read = ReadPalette(PaletteFormat::Png, c.bytes);
        ASSERT_FALSE(read.ok());
        // A reason ending in ": " is a prefix. The check also demands text after it, so a bare
        // "damaged PNG: " with no detail fails.
        if (c.error.ends_with(": ")) {
            EXPECT_TRUE(read.reason().starts_with(c.error) && read.reason().size() > c.error.size()) << read.reason();
        } else {
            EXPECT_EQ(read.reason(), c.error);
        }
    }
}

// The blue formula gives the 256 entries varied values that differ from the counting palette. For
// example, entry 7 gets blue (259 + 11) & 0xFF = 14.
TEST(PngPalettes, TheSwatchPictureReadsBackAsTheSamePalette) {
    FullPalette palette{};
    for (unsigned i = 0; i < 256; ++i) {
        palette[i] = MakePaletteColor(i, 255 - i, (i * 37 + 11) & 0xFF);
    }
    const Result<Bytes> file = WritePalette(PaletteFormat::Png, palette);
    ASSERT_TRUE(file.ok()) << file.reason();
    const Result<PaletteColors> read = ReadPalette(PaletteFormat::Png, *file);
    ASSERT_TRUE(read.ok()) << read.reason();
    // The size is asserted first so the loop below never reads past a short result.
    ASSERT_EQ(read->size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        // This is an assertion, so a mismatch stops at the first wrong entry instead of reporting
        // up to 256 of them.
        ASSERT_EQ((*read)[i], palette[i]) << "entry " << i;
    }
}

}  // namespace
