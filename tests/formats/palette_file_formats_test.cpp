// The palette formats over bytes: round trips, hand-written files of each
// format, the game's own conversions, and filling over a base palette.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "tests/formats/fixture_bytes.h"
#include "tests/formats/png_test_pictures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Every entry different, with both low bits of the channels in use.
FullPalette DistinctPalette() {
    // Red i and green 255 - i differ for every entry; blue multiplies by the odd 37, so it is also
    // distinct, for example i = 1 gives 48.
    FullPalette palette{};
    for (unsigned i = 0; i < 256; ++i) {
        palette[i] = MakePaletteColor(i, 255 - i, (i * 37 + 11) & 0xFF);
    }
    return palette;
}

// Appends v little-endian, low byte first.
void PutU32(Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(std::uint8_t(v >> (8 * k)));
    }
}

TEST(PaletteFileFormats, EveryWritableFormatReadsBackTheSameColours) {
    const FullPalette palette = DistinctPalette();
    struct Case {
        PaletteFormat written;
        PaletteFormat read;
        // .ppl keeps only the top six bits of each channel, hence 0xFCFCFC; every other format
        // keeps all 24 bits.
        PaletteColor mask;  // what the format keeps of each colour
    };
    const Case cases[] = {
        {PaletteFormat::Ppl, PaletteFormat::Ppl, 0xFCFCFC},  {PaletteFormat::Bmp, PaletteFormat::Bmp, 0xFFFFFF},
        {PaletteFormat::Gpl, PaletteFormat::Gpl, 0xFFFFFF},  {PaletteFormat::Pal, PaletteFormat::Pal, 0xFFFFFF},
        {PaletteFormat::Jasc, PaletteFormat::Pal, 0xFFFFFF}, {PaletteFormat::Riff, PaletteFormat::Pal, 0xFFFFFF},
        {PaletteFormat::Act, PaletteFormat::Act, 0xFFFFFF},  {PaletteFormat::Hex, PaletteFormat::Hex, 0xFFFFFF},
        {PaletteFormat::Png, PaletteFormat::Png, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatName(c.written));
        const Result<Bytes> file = WritePalette(c.written, palette);
        ASSERT_TRUE(file.ok()) << file.reason();
        const Result<PaletteColors> read = ReadPalette(c.read, *file);
        ASSERT_TRUE(read.ok()) << read.reason();
        ASSERT_EQ(read->size(), 256u);
        for (std::size_t i = 0; i < 256; ++i) {
            ASSERT_EQ((*read)[i], palette[i] & c.mask) << "entry " << i;
        }
    }
    // .pcx can be read but not written.
    EXPECT_FALSE(WritePalette(PaletteFormat::Pcx, palette).ok());
}

TEST(PaletteFileFormats, HandWrittenFilesOfEachFormat) {
    struct Case {
        const char* fixture;
        PaletteFormat format;
        std::vector<PaletteColor> colors;
    };
    const Case cases[] = {
        {"plain.gpl", PaletteFormat::Gpl, {0xFF0000, 0x0080FF, 0x112233}},
        {"named.gpl", PaletteFormat::Gpl, {0x010203, 0xFAFBFC}},
        {"rgba_crlf.gpl", PaletteFormat::Gpl, {0x0A141E, 0x28323C}},
        {"crlf.pal", PaletteFormat::Pal, {0xFF0000, 0x00FF00, 0x0000FF}},
        {"lf.pal", PaletteFormat::Pal, {0x0C2238, 0xC86400}},
        {"hash_upper.hex", PaletteFormat::Hex, {0xFF8000, 0x00FF7F, 0xABCDEF}},
        {"plain_lower.hex", PaletteFormat::Hex, {0xFF8000, 0x00FF7F, 0xABCDEF, 0x1A2B3C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Result<PaletteColors> read = ReadPalette(c.format, FixtureBytes(c.fixture));
        ASSERT_TRUE(read.ok()) << read.reason();
        // The lists are compared whole, so a reader returns exactly as many colours as the file
        // holds, not 256.
        EXPECT_EQ(*read, c.colors);
    }
}

TEST(PaletteFileFormats, RiffPaletteSkipsOtherChunksAndKeepsItsCount) {
    // RIFF form "PAL ": an odd-sized unknown chunk (padded to even), then the
    // data chunk: version 0x0300, 2 entries of red, green, blue, flags.
    Bytes body = TextBytes("PAL ");
    body.insert(body.end(), {'n', 'o', 't', 'e'});
    PutU32(body, 3);
    // The chunk claims 3 bytes; the zero pads it to an even length, and the reader must step over
    // it.
    body.insert(body.end(), {'a', 'b', 'c', 0});
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    // 12 bytes: a 2-byte version, a 2-byte count and two 4-byte entries.
    PutU32(body, 4 + 2 * 4);
    // Little-endian version 0x0300 and count 2, then red, green, blue, flags; the flags byte 4 of
    // the second entry must not reach its colour 0xC89664.
    body.insert(body.end(), {0x00, 0x03, 0x02, 0x00, 10, 20, 30, 0, 200, 150, 100, 4});
    Bytes file = TextBytes("RIFF");
    PutU32(file, std::uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());

    const Result<PaletteColors> read = ReadPalette(PaletteFormat::Pal, file);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(*read, (std::vector<PaletteColor>{0x0A141E, 0xC89664}));

    const Bytes written = WriteRiffPal(DistinctPalette());
    ASSERT_EQ(written.size(), 1048u);  // 8 + 4 + 8 + 4 + 256 * 4
    // Only the two low bytes are read, enough for sizes under 65536.
    EXPECT_EQ(written[4] | written[5] << 8, 1040);  // the RIFF size: all after its own 8 bytes
    EXPECT_EQ(written[16] | written[17] << 8, 1028);  // the data chunk: header and entries
}

TEST(PaletteFileFormats, ActWithAndWithoutItsTrailer) {
    Bytes table(768, 0);
    // Taking i mod 251 keeps neighbouring bytes distinct, so entry 1 is bytes 3, 4, 5, that is
    // 0x030405.
    for (std::size_t i = 0; i < 768; ++i) {
        table[i] = std::uint8_t(i % 251);
    }
    const Result<PaletteColors> plain = ReadAct(table);
    ASSERT_TRUE(plain.ok()) << plain.reason();
    ASSERT_EQ(plain->size(), 256u);
    EXPECT_EQ((*plain)[1], 0x030405u);

    // Trailer: 3 colours in use, transparent index 0xFFFF (none), big-endian.
    Bytes trailed = table;
    // The count is big-endian 0x0003, and 0xFFFF marks no transparent entry.
    trailed.insert(trailed.end(), {0x00, 0x03, 0xFF, 0xFF});
    const Result<PaletteColors> counted = ReadAct(trailed);
    ASSERT_TRUE(counted.ok()) << counted.reason();
    EXPECT_EQ(*counted, (std::vector<PaletteColor>{0x000102, 0x030405, 0x060708}));

    trailed[768] = 0x01;  // 0x0103 = 259
    // A count of 259 is more than the 256-entry table, and the reason must name it.
    EXPECT_NE(ReadAct(trailed).reason().find("259"), std::string::npos);
}

TEST(PaletteFileFormats, IndexedPngsOfTwoSixteenAndTwoHundredFiftySixColours) {
    const struct {
        int colors;
        int bitDepth;
    } cases[] = {{2, 1}, {16, 4}, {256, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colors);
        const auto palette = png_test::CountingPalette(c.colors);
        // Depths of 1, 4 and 8 bits pack 8, 2 and 1 indices per byte; each reader must return
        // exactly the palette's entries.
        const Result<PaletteColors> read = ReadPngPalette(png_test::MakePng(PNG_COLOR_TYPE_PALETTE, c.bitDepth, palette));
        ASSERT_TRUE(read.ok()) << read.reason();
        ASSERT_EQ(read->size(), std::size_t(c.colors));
        for (int i = 0; i < c.colors; ++i) {
            EXPECT_EQ((*read)[i], MakePaletteColor(palette[i].red, palette[i].green, palette[i].blue));
        }
    }
}

// The picture is 128 by 128 in squares of 8, so the entry is (y / 8) * 16 + x / 8; for example (9,
// 9) gives 17 and (0, 127) gives 240.
TEST(PaletteFileFormats, SwatchPicturesPutEntryIOnTheGridSquareOfI) {
    const FullPalette palette = DistinctPalette();
    // (x, y from the top) and the entry whose square holds it.
    const struct {
        int x, y, entry;
    } points[] = {{0, 0, 0}, {7, 7, 0}, {8, 0, 1}, {127, 0, 15}, {0, 8, 16}, {9, 9, 17}, {0, 127, 240}, {127, 127, 255}};

    const Bytes bmp = WriteBmpSwatches(palette);
    // 54 header bytes, 256 colours of 4 bytes, then one byte per pixel; rows of 128 need no
    // padding.
    ASSERT_EQ(bmp.size(), 54u + 1024u + 128u * 128u);
    // Pixels begin at 54 + 1024 = 1078, and BMP rows run bottom-up, so row y from the top is
    // stored row 127 - y.
    const auto bmpIndex = [&](int x, int y) { return bmp[1078 + std::size_t(127 - y) * 128 + std::size_t(x)]; };

    const Result<Bytes> png = WritePngSwatches(palette);
    ASSERT_TRUE(png.ok()) << png.reason();
    const png_test::IndexedPicture picture = png_test::DecodeIndexedPng(*png);
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 128);
    ASSERT_EQ(picture.colorType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(picture.palette.size(), 256u);
    EXPECT_EQ(picture.palette[200].red, RedOf(palette[200]));
    EXPECT_EQ(picture.palette[200].blue, BlueOf(palette[200]));

    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(bmpIndex(p.x, p.y), p.entry);
        EXPECT_EQ(picture.indices[std::size_t(p.y) * 128 + std::size_t(p.x)], p.entry);
    }
}

TEST(PaletteFileFormats, PplIsReadAsTheEditorReadsIt) {
    // Byte 768 is set to 60 to show that bytes after the 768th are ignored.
    Bytes file(1000, 0);  // only the first 768 bytes count
    const std::uint8_t entry0[] = {63, 0, 0}, entry1[] = {64, 255, 1};
    std::copy(std::begin(entry0), std::end(entry0), file.begin());
    std::copy(std::begin(entry1), std::end(entry1), file.begin() + 3);
    file[768] = 60;
    const Result<PaletteColors> read = ReadPpl(file);
    ASSERT_TRUE(read.ok()) << read.reason();
    ASSERT_EQ(read->size(), 256u);
    EXPECT_EQ((*read)[0], MakePaletteColor(252, 0, 0));
    EXPECT_EQ((*read)[1], MakePaletteColor(0, 252, 4));  // 64 wraps to 0, 255 gives 252

    FullPalette palette{};
    palette[0] = MakePaletteColor(255, 130, 3);
    palette[1] = MakePaletteColor(252, 128, 0);
    const Bytes written = WritePpl(palette);
    ASSERT_EQ(written.size(), 768u);
    // Both entries encode to 63, 32, 0: 255 >> 2 is 63, 130 >> 2 is 32 and 3 >> 2 is 0, while 252,
    // 128, 0 divide exactly.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 6), (Bytes{63, 32, 0, 63, 32, 0}));
    // Only entry 0 has channels with low bits set; entry 1 and the zero entries lose nothing, so
    // the count is one.
    EXPECT_EQ(CountPplPrecisionLoss(palette), 1);

    // 767 bytes are one short of a full table.
    EXPECT_FALSE(ReadPpl(Bytes(767, 0)).ok());
}

TEST(PaletteFileFormats, PcxPaletteIsTheLastSevenHundredSixtyEightBytes) {
    // 200 filler bytes come first; the reader must take only the last 768, as full 8-bit values
    // with no scaling.
    Bytes file(200, 0x11);
    for (int i = 0; i < 256; ++i) {
        file.insert(file.end(), {255, std::uint8_t(i), 0});
    }
    const Result<PaletteColors> read = ReadPcx(file);
    ASSERT_TRUE(read.ok()) << read.reason();
    ASSERT_EQ(read->size(), 256u);
    EXPECT_EQ((*read)[0], 0xFF0000u);
    // Entry 255 is 255, 255, 0, so 0xFFFF00.
    EXPECT_EQ((*read)[255], 0xFFFF00u);
    EXPECT_FALSE(ReadPcx(Bytes(767, 0)).ok());
    EXPECT_TRUE(ReadPcx(Bytes(768, 0)).ok());
}

TEST(PaletteFileFormats, BmpColourTableKeepsAllFourBytes) {
    Bytes bmp = WriteBmpSwatches(DistinctPalette());
    const std::uint8_t entry5[] = {10, 20, 30, 40};  // blue, green, red, reserved
    // Overwrites colour-table entry 5, which starts 5 * 4 bytes after the 54-byte header.
    std::copy(std::begin(entry5), std::end(entry5), bmp.begin() + 54 + 5 * 4);
    const Result<BmpPalette> read = ReadBmpPalette(bmp);
    ASSERT_TRUE(read.ok()) << read.reason();
    ASSERT_EQ(read->colors.size(), 256u);
    // Reading the bytes as one little-endian word keeps the reserved 40 (0x28) in the top byte
    // instead of dropping it.
    EXPECT_EQ(read->colors[5], 0x281E140Au);
}

TEST(PaletteFileFormats, FillingOverABasePalette) {
    FullPalette base{};
    base.fill(0x123456);
    const std::vector<PaletteColor> three = {1, 2, 3};
    // Three colours fill entries 0 to 2; every other entry keeps the base colour.
    const Result<FullPalette> filled = FillPalette(three, base, false);
    ASSERT_TRUE(filled.ok());
    EXPECT_EQ((*filled)[2], 3u);
    EXPECT_EQ((*filled)[3], 0x123456u);
    EXPECT_EQ((*filled)[255], 0x123456u);

    std::vector<PaletteColor> many(300);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = PaletteColor(i);
    }
    // 300 colours do not fit, and without truncation the fill is refused with the count named in
    // the reason.
    const Result<FullPalette> refused = FillPalette(many, base, false);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.reason().find("300"), std::string::npos) << refused.reason();
    // With truncation the first 256 colours are kept, so entry 255 holds 255.
    const Result<FullPalette> truncated = FillPalette(many, base, true);
    ASSERT_TRUE(truncated.ok());
    EXPECT_EQ((*truncated)[255], 255u);
    // Exactly 256 colours fit without truncation.
    EXPECT_TRUE(FillPalette(std::vector<PaletteColor>(256, 7), base, false).ok());
}

TEST(PaletteFileFormats, FormatsByNameAndByExtension) {
    const struct {
        const char* path;
        std::optional<PaletteFormat> format;
    } cases[] = {
        {"pal.PPL", PaletteFormat::Ppl}, {"x/shot.Pcx", PaletteFormat::Pcx}, {"a.bmp", PaletteFormat::Bmp},
        {"gimp.gpl", PaletteFormat::Gpl}, {"psp.PAL", PaletteFormat::Pal},  {"ps.act", PaletteFormat::Act},
        {"list.hex", PaletteFormat::Hex}, {"pic.png", PaletteFormat::Png},  {"a.ppl2", std::nullopt},
        {"a.pp", std::nullopt},           {"a.", std::nullopt},             {"noextension", std::nullopt},
        {"a.jasc", std::nullopt},         {"a.riff", std::nullopt},
    };
    for (const auto& c : cases) {
        // Extensions match whatever their case; "jasc" and "riff" are not extensions, and these
        // two formats are found only by name.
        EXPECT_EQ(FormatFromExtension(c.path), c.format) << c.path;
    }
    // Names match whatever their case, as with "JASC" and "riff".
    EXPECT_EQ(FormatFromName("JASC"), PaletteFormat::Jasc);
    EXPECT_EQ(FormatFromName("riff"), PaletteFormat::Riff);
    EXPECT_EQ(FormatFromName("tiff"), std::nullopt);
}

}  // namespace
