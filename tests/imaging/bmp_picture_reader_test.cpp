// The .bmp reader of every depth: each kind of pixel, the alpha rules, RLE4
// and the limits, one byte short and exactly enough.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/decoded_picture.h"
#include "tests/support/bmp_writer.h"

namespace {

using bmp_writer::Bytes;
using bmp_writer::Layout;
using bmp_writer::Picture;
using bmp_writer::Put16;
using bmp_writer::Put32;

// The default byte limit for ReadPicture, 256 << 20 = 268435456. The limit cases below show it
// bounds the decoded bytes: four colour bytes per pixel, plus one index byte at indexed depths.
constexpr std::uint64_t kLimit = std::uint64_t{256} << 20;

// Every test reads through here, so the fixture's bytes are passed as a span together with the
// limit.
Result<DecodedPicture> Read(const Bytes& bytes, std::uint64_t limit = kLimit) {
    return ReadPicture(std::span<const std::uint8_t>(bytes.data(), bytes.size()), limit);
}

// A bottom-up 40-byte-header file of `width` by `height` at `bitCount` bits
// whose stored rows are `rows` (each padded here), with `table` entries.
Bytes File(int width, int height, int bitCount, const std::vector<Bytes>& rows,
           const std::vector<std::uint32_t>& table = {}) {
    Bytes bytes = bmp_writer::Blank(width, height, bitCount);
    // Pixel data starts after FullTableBytes(bitCount) bytes of table, however few entries `table`
    // holds. Entries past `table` keep the bytes Blank gave them.
    const std::size_t offBits = 54 + bmp_writer::FullTableBytes(bitCount);
    for (std::size_t i = 0; i < table.size(); ++i) {
        Put32(bytes, 54 + 4 * i, table[i]);
    }
    const std::size_t rowBytes = bmp_writer::RowBytes(width, bitCount);
    // Row y of `rows` lands at offBits + y * rowBytes, so `rows` is in stored order: with the
    // bottom-up header the first row given is the picture's bottom row, and unlisted rows keep
    // Blank's bytes.
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::copy(rows[y].begin(), rows[y].end(), bytes.begin() + static_cast<std::ptrdiff_t>(offBits + y * rowBytes));
    }
    return bytes;
}

// The header as the 56-byte one, with masks (red, green, blue, alpha), and
// the pixels moved along.
Bytes WithMasks(Bytes bytes, std::uint32_t compression, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                std::uint32_t a) {
    // Sixteen bytes after the 40-byte header make room for four masks. The table and pixels move
    // 16 bytes along, which is why bfOffBits at offset 10 grows by 16 and the file size at offset
    // 2 is rewritten.
    bytes.insert(bytes.begin() + 54, 16, 0);
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, bmp_writer::Get32(bytes, 10) + 16);
    // Info-header size 56 makes the masks part of the header itself, whereas MasksAfterHeader
    // keeps 40 and puts them between header and pixels.
    Put32(bytes, 14, 56);
    Put32(bytes, 30, compression);
    Put32(bytes, 54, r);
    Put32(bytes, 58, g);
    Put32(bytes, 62, b);
    Put32(bytes, 66, a);
    return bytes;
}

using Rgba = std::vector<std::uint32_t>;  // 0xRRGGBBAA a pixel, rows from the top

// Packs each RGBA quadruple into one 0xRRGGBBAA word, so a whole picture compares with a DepthCase
// list at once. The i + 3 bound drops a trailing partial pixel instead of reading past the buffer.
Rgba ColoursOf(const DecodedPicture& picture) {
    Rgba out;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        out.push_back((std::uint32_t{picture.rgba[i]} << 24) | (std::uint32_t{picture.rgba[i + 1]} << 16) |
                      (std::uint32_t{picture.rgba[i + 2]} << 8) | picture.rgba[i + 3]);
    }
    return out;
}

// One fixture of EveryDepthGivesItsColoursAndIndices: a file, its colours with rows from the top,
// and its palette indices.
struct DepthCase {
    const char* name;
    Bytes bytes;
    Rgba colours;
    // HasIndices() must be false exactly when this is empty, so direct-colour depths give no
    // indices.
    Bytes indices;  // empty: none expected
};

// Masks right after a 40-byte header: three with bit fields, four (alpha
// last) with alpha bit fields.
Bytes MasksAfterHeader(Bytes bytes, std::uint32_t compression, std::vector<std::uint32_t> masks) {
    // Each mask becomes four little-endian bytes, so three masks add 12 bytes and four add 16.
    Bytes words;
    for (const std::uint32_t mask : masks) {
        words.insert(words.end(), {static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8),
                                   static_cast<std::uint8_t>(mask >> 16), static_cast<std::uint8_t>(mask >> 24)});
    }
    // The info-header size stays 40, so the reader must find the masks after the header; bfOffBits
    // grows by the bytes inserted.
    bytes.insert(bytes.begin() + 54, words.begin(), words.end());
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, bmp_writer::Get32(bytes, 10) + static_cast<std::uint32_t>(words.size()));
    Put32(bytes, 30, compression);
    return bytes;
}

// Alpha rules shown here: without an alpha mask the fourth byte of a 32-bit pixel is ignored. With
// one, alpha comes from the pixels, unless every pixel's alpha is 0, which reads as opaque. An
// index past the table reads black but is kept as an index.
std::vector<DepthCase> DepthCases() {
    // Index 0 is 0x102030 and index 1 is 0xF0E0D0, both read back with alpha FF.
    const std::vector<std::uint32_t> two = {0x00102030, 0x00F0E0D0};
    std::vector<std::uint32_t> sixteen;
    for (std::uint32_t i = 0; i < 16; ++i) {
        // Entry i is i * 0x111111, so in the 4-bit case index 1 reads 0x111111, 15 reads 0xFFFFFF
        // and 7 reads 0x777777; the unused low nibble of 0x70 is ignored.
        sixteen.push_back(i * 0x00111111u);
    }
    // 1-bit trace: the stored bottom row 10000000 01000000 gives 1,0,0,0,0,0,0,0,0,1, and the
    // stored top row 01111111 11000000 gives 0,1,1,1,1,1,1,1,1,1, listed first. In 5-5-5, 0x3DEF
    // holds 15 per channel, widened 01111 to 01111011 = 0x7B. In 4-4-4-4, 0x4C8F gives C, 8, F and
    // alpha 4, each nibble doubled.
    return {
        // Rows are stored bottom-up: the second stored row is the top one.
        {"1 bit", File(10, 2, 1, {{0b10000000, 0b01000000}, {0b01111111, 0b11000000}}, two),
         {0x102030FF, 0xF0E0D0FF, 0xF0E0D0FF, 0xF0E0D0FF, 0xF0E0D0FF, 0xF0E0D0FF, 0xF0E0D0FF, 0xF0E0D0FF, 0xF0E0D0FF,
          0xF0E0D0FF, 0xF0E0D0FF, 0x102030FF, 0x102030FF, 0x102030FF, 0x102030FF, 0x102030FF, 0x102030FF, 0x102030FF,
          0x102030FF, 0xF0E0D0FF},
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"4 bits, odd width", File(3, 1, 4, {{0x1F, 0x70}}, sixteen), {0x111111FF, 0xFFFFFFFF, 0x777777FF}, {1, 15, 7}},
        {"8 bits, an index past the table is black", File(2, 1, 8, {{1, 200}}, two), {0xF0E0D0FF, 0x000000FF},
         {1, 200}},
        {"16 bits, 5-5-5", File(2, 1, 16, {{0x00, 0x7C, 0xEF, 0x3D}}), {0xFF0000FF, 0x7B7B7BFF}, {}},
        {"16 bits, 5-6-5 bit fields",
         WithMasks(File(2, 1, 16, {{0x1F, 0x00, 0xE0, 0x07}}), 3, 0xF800, 0x07E0, 0x001F, 0), {0x0000FFFF, 0x00FF00FF},
         {}},
        {"16 bits, 4-4-4-4 with alpha",
         WithMasks(File(1, 1, 16, {{0x8F, 0x4C}}), 3, 0x0F00, 0x00F0, 0x000F, 0xF000), {0xCC88FF44}, {}},
        {"16 bits, alpha bit fields after a 40-byte header",
         MasksAfterHeader(File(1, 1, 16, {{0x8F, 0x4C}}), 6, {0x0F00, 0x00F0, 0x000F, 0xF000}), {0xCC88FF44}, {}},
        {"32 bits, bit fields after a 40-byte header: no alpha",
         MasksAfterHeader(File(1, 1, 32, {{0x11, 0x22, 0x33, 0x44}}), 3, {0xFF, 0xFF00, 0xFF0000}), {0x112233FF}, {}},
        {"24 bits", File(2, 2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
         {0x090807FF, 0x0C0B0AFF, 0x030201FF, 0x060504FF}, {}},
        {"32 bits without an alpha mask: the fourth byte is not alpha", File(1, 1, 32, {{1, 2, 3, 0x80}}),
         {0x030201FF}, {}},
        {"32 bits with an alpha mask", WithMasks(File(2, 1, 32, {{1, 2, 3, 0x80, 4, 5, 6, 0}}), 0, 0, 0, 0, 0xFF000000),
         {0x03020180, 0x06050400}, {}},
        {"32 bits, alpha mask, alpha 0 everywhere: opaque",
         WithMasks(File(1, 1, 32, {{1, 2, 3, 0}}), 0, 0, 0, 0, 0xFF000000), {0x030201FF}, {}},
        {"32 bits, bit fields in another order",
         WithMasks(File(1, 1, 32, {{0x11, 0x22, 0x33, 0x44}}), 3, 0x000000FF, 0x0000FF00, 0xFF000000, 0x00FF0000),
         {0x11224433}, {}},
        {"32 bits, 10-bit channels", WithMasks(File(1, 1, 32, {{0xFF, 0x03, 0x00, 0x00}}), 3, 0x3FF, 0xFFC00, 0x3FF00000, 0),
         {0xFF0000FF}, {}},
    };
}

TEST(BmpPictureReader, EveryDepthGivesItsColoursAndIndices) {
    for (const DepthCase& c : DepthCases()) {
        SCOPED_TRACE(c.name);
        const Result<DecodedPicture> read = Read(c.bytes);
        ASSERT_TRUE(read.ok()) << read.reason();
        EXPECT_EQ(ColoursOf(*read), c.colours);
        EXPECT_EQ(read->indices, c.indices);
        EXPECT_EQ(read->HasIndices(), !c.indices.empty());
    }
}

// Every one of the 65536 values of a 16-bit pixel, in a picture wide enough
// for the loops that take eight pixels at once, widens each channel's bits:
// 5-6-5, 4-4-4-4 with alpha, 1-5-5-5 with a one-bit alpha.
TEST(BmpPictureReader, EverySixteenBitValueWidensItsBits) {
    // Value v goes to stored row v / 256, column v % 256, low byte first.
    std::vector<Bytes> rows(256);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        rows[v / 256].push_back(static_cast<std::uint8_t>(v));
        rows[v / 256].push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Widens by repeating the value's bits: 5-bit 10110 becomes 10110101, a 1-bit 1 becomes 0xFF
    // and a 4-bit 0xC becomes 0xCC.
    const auto widen = [](std::uint32_t value, int bits) {
        std::uint32_t wide = 0;
        for (int i = 0; i < 8; ++i) {  // bit 7 - i of the result is bit (bits - 1 - i % bits) of the value
            wide |= ((value >> (bits - 1 - i % bits)) & 1) << (7 - i);
        }
        return wide;
    };
    const std::uint32_t maskSets[][4] = {
        {0xF800, 0x07E0, 0x001F, 0}, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x7C00, 0x03E0, 0x001F, 0x8000}};
    for (const auto& masks : maskSets) {
        SCOPED_TRACE(masks[0]);
        const Result<DecodedPicture> read = Read(WithMasks(File(256, 256, 16, rows), 3, masks[0], masks[1], masks[2], masks[3]));
        ASSERT_TRUE(read.ok()) << read.reason();
        for (std::uint32_t v = 0; v < 65536; ++v) {
            std::uint8_t expected[4];
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t mask = masks[c];
                // The mask's shift and bit count locate the channel. A zero mask means no channel,
                // expected 0 for colour and 255 for alpha, as in the 5-6-5 set.
                const int shift = mask == 0 ? 0 : std::countr_zero(mask);
                const int bits = mask == 0 ? 0 : std::popcount(mask);
                expected[c] = static_cast<std::uint8_t>(bits == 0 ? (c == 3 ? 255 : 0) : widen((v & mask) >> shift, bits));
            }
            // Output rows run from the top, so stored row v / 256 is picture row 255 - v / 256; v
            // = 0 is the bottom-left pixel, at byte 4 * 255 * 256.
            const std::size_t top = 255 - v / 256;  // stored bottom-up
            const std::size_t at = 4 * (top * 256 + v % 256);
            ASSERT_EQ(Bytes(read->rgba.begin() + static_cast<std::ptrdiff_t>(at), read->rgba.begin() + static_cast<std::ptrdiff_t>(at + 4)),
                      Bytes(expected, expected + 4))
                << "value " << v;
        }
    }
}

// Every kind of file the 8-bit reader's fixtures hold gives the test picture.
TEST(BmpPictureReader, KindsOfHeaderRowOrderAndCompressionGiveOnePicture) {
    Picture picture = bmp_writer::TestPicture();
    // Header sizes 12, 52, 108 and 124 beside the default, a 16-entry table with a gap, top-down
    // rows, RLE8 and RLE4. Each must give the same indices and table.
    const Layout layouts[] = {
        {}, {.infoSize = 12}, {.infoSize = 52}, {.infoSize = 124}, {.clrUsed = 16, .gap = 7}, {.topDown = true},
        {.rle8 = true},       {.rle4 = true},   {.infoSize = 108, .topDown = true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.infoSize) + (layout.rle4 ? " rle4" : layout.rle8 ? " rle8" : "") +
                     (layout.topDown ? " top-down" : ""));
        const Result<DecodedPicture> read = Read(bmp_writer::Encode(picture, layout));
        ASSERT_TRUE(read.ok()) << read.reason();
        ASSERT_EQ(read->width, picture.width);
        ASSERT_EQ(read->height, picture.height);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Output row y, counted from the top, is matched with At's row height - 1 - y.
                const std::uint8_t index = picture.At(x, picture.height - 1 - y);
                const std::size_t at = static_cast<std::size_t>(y * picture.width + x);
                ASSERT_EQ(read->indices[at], index) << x << ", " << y;
                // Only red is checked per pixel, bits 16 to 23 of the table's 0x00RRGGBB entry;
                // the whole table is compared after the loop.
                EXPECT_EQ(read->rgba[4 * at], (picture.table[index] >> 16) & 0xFF);
            }
        }
        EXPECT_EQ(read->colorTable, picture.table);
    }
}

// Hand-made RLE4 data over a bottom-up picture.
Bytes Rle4File(int width, int height, const Bytes& data) {
    // The file is cut after the headers and a 64-byte, 16-entry table, and the data is appended.
    // Compression 2 at offset 30 selects RLE4, and the file size is written once the data is in.
    Bytes bytes = bmp_writer::Blank(width, height, 4);
    bytes.resize(54 + 64);
    Put32(bytes, 30, 2);
    bytes.insert(bytes.end(), data.begin(), data.end());
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

TEST(BmpPictureReader, Rle4DataDecodesOrIsRefused) {
    struct Case {
        const char* name;
        int width;
        int height;
        Bytes data;
        Bytes indices;  // rows from the top
        const char* error;
    };
    // First case: 05 12 paints 1,2,1,2,1 on the bottom row, and 00 00 ends that row. Then 00 03
    // with 34 50 paints 3,4,5, 00 02 02 00 skips two pixels, 01 66 paints a 6 at x = 5, and 00 01
    // ends the picture. Pixels not painted stay 0. A run longer than its row stops at the edge,
    // and an absolute run of 5 takes bytes 12 34 50 plus one pad byte.
    const Case cases[] = {
        {"alternating nibbles, absolute run with padding, delta", 6, 2,
         {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x50, 0x00, 0x02, 0x02, 0x00, 0x01, 0x66, 0x00, 0x01},
         {3, 4, 5, 0, 0, 6, 1, 2, 1, 2, 1, 0}, nullptr},
        {"absolute run of 4 needs no padding", 4, 1, {0x00, 0x04, 0x12, 0x34, 0x00, 0x01}, {1, 2, 3, 4}, nullptr},
        {"run past its row is cut", 3, 2, {0x05, 0x12, 0x00, 0x00, 0x03, 0x77, 0x00, 0x01}, {7, 7, 7, 1, 2, 1}, nullptr},
        {"absolute run past its row is cut", 3, 1, {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01}, {1, 2, 3},
         nullptr},
        {"run after the last row", 2, 1, {0x00, 0x00, 0x02, 0x11, 0x00, 0x01}, {}, "RLE4 run past the end of the picture"},
        {"delta past the right edge", 2, 1, {0x00, 0x02, 0x03, 0x00, 0x00, 0x01}, {}, "RLE4 delta past the picture"},
        {"no end of picture", 2, 1, {0x02, 0x11}, {}, "RLE4 data ends early"},
        {"absolute run one byte short", 4, 1, {0x00, 0x03, 0x12}, {}, "RLE4 data ends early"},
        {"absolute run without its padding", 4, 1, {0x00, 0x03, 0x12, 0x30}, {}, "RLE4 data ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<DecodedPicture> read = Read(Rle4File(c.width, c.height, c.data));
        // Refusals are checked by their exact reason text, so a change of wording in the reader
        // shows here.
        if (c.error != nullptr) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.reason(), c.error);
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.reason();
        EXPECT_EQ(read->indices, c.indices);
    }
}

// Keeps the first `length` bytes; `length` must not exceed the size.
Bytes Cut(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)); }

// Returns an edited copy, so each case derives from a shared fixture without changing it.
Bytes With32(Bytes bytes, std::size_t at, std::uint32_t value) {
    Put32(bytes, at, value);
    return bytes;
}

// Offset 28 is the bit count, as the 2-bits-per-pixel case uses.
Bytes With16(Bytes bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, value);
    return bytes;
}

// The limits exactly: a file one byte short of its rows, of its masks, of
// its table is refused, the exact one read; a picture one byte over the
// pixel limit is refused before anything is allocated.
TEST(BmpPictureReader, BrokenFilesAreRefusedAtTheirExactLimits) {
    // Each 9-byte row pads to 12, so two rows need 24 bytes and cutting one gives the 23 in the
    // message; the colours alone need 3 * 2 * 4 = 24 bytes against the limit.
    const Bytes rgb = File(3, 2, 24, {});
    // The 56-byte header ends at 14 + 56 = 70, so a cut to 69 bytes falls inside it.
    const Bytes masked = WithMasks(File(2, 2, 32, {}), 3, 0xFF, 0xFF00, 0xFF0000, 0);
    Bytes fieldsAfterHeader = File(1, 1, 16, {});
    // Three 5-6-5 masks after the 40-byte header end at 66, hence bfOffBits 66; a cut to 65 bytes
    // falls one byte inside them.
    fieldsAfterHeader.insert(fieldsAfterHeader.begin() + 54, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
    Put32(fieldsAfterHeader, 10, 66);
    Put32(fieldsAfterHeader, 30, 3);
    // One table entry given, but the table spans 1024 bytes, hence the cut to 54 + 1023. The limit
    // counts 16 pixels at one index byte and four colour bytes, 80.
    const Bytes indexed = File(4, 4, 8, {}, {0x123456});
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint64_t limit;
        std::string error;  // empty: read
    };
    // The 0x7FFFFFFF square must fail on size before its missing rows are noticed. bfOffBits 54
    // leaves the indexed file no room for its table, and 53 points inside the 54 header bytes.
    const Case cases[] = {
        {"24 bits exact", rgb, kLimit, ""},
        {"24 bits one byte short", Cut(rgb, rgb.size() - 1), kLimit, "truncated: the rows need 24 bytes, the file holds 23"},
        {"bit fields after a 40-byte header exact", fieldsAfterHeader, kLimit, ""},
        {"bit fields one byte short", Cut(fieldsAfterHeader, 65), kLimit, "truncated colour masks"},
        {"56-byte header one byte short", Cut(masked, 69), kLimit, "truncated info header"},
        {"colour table one byte short", Cut(indexed, 54 + 1023), kLimit, "truncated colour table"},
        {"pixels start one byte past the end", With32(rgb, 10, static_cast<std::uint32_t>(rgb.size() + 1)), kLimit,
         "truncated: the pixels start past the end of the file"},
        {"exactly the pixel limit (indices and colours)", indexed, 4 * 4 * 5, ""},
        {"one byte over the pixel limit", indexed, 4 * 4 * 5 - 1, "picture too large to hold (4 x 4)"},
        {"colours exactly at the limit", rgb, 3 * 2 * 4, ""},
        {"colours one byte over", rgb, 3 * 2 * 4 - 1, "picture too large to hold (3 x 2)"},
        {"a huge picture is refused before its rows are looked for", With32(With32(rgb, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF),
         kLimit, "picture too large to hold (2147483647 x 2147483647)"},
        {"2 bits per pixel", With16(rgb, 28, 2), kLimit, "2 bits per pixel not supported"},
        {"RLE8 at 24 bits", With32(rgb, 30, 1), kLimit, "compression 1 not supported at 24 bits per pixel"},
        {"bit fields at 8 bits", With32(indexed, 30, 3), kLimit, "compression 3 not supported at 8 bits per pixel"},
        {"width 0", With32(rgb, 18, 0), kLimit, "width 0 not supported"},
        {"height 0", With32(rgb, 22, 0), kLimit, "height 0 not supported"},
        {"no colour table", With32(indexed, 10, 54), kLimit, "no colour table"},
        {"bfOffBits inside the headers", With32(rgb, 10, 53), kLimit, "bfOffBits 53 points into the headers"},
        {"not BM", Bytes{'B', 'A', 0, 0}, kLimit, "not a picture the readers take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<DecodedPicture> read = Read(c.bytes, c.limit);
        if (c.error.empty()) {
            EXPECT_TRUE(read.ok()) << read.reason();
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.reason(), c.error);
        }
    }
}

// BMP needs only 'BM', but PNG needs all eight signature bytes. One byte short of either, an empty
// buffer or a GIF signature gives kUnknown.
TEST(BmpPictureReader, KindIsTakenFromTheFirstBytes) {
    EXPECT_EQ(DetectPictureKind(Bytes{'B', 'M'}), PictureKind::kBmp);
    EXPECT_EQ(DetectPictureKind(Bytes{'B'}), PictureKind::kUnknown);
    EXPECT_EQ(DetectPictureKind(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}), PictureKind::kPng);
    EXPECT_EQ(DetectPictureKind(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}), PictureKind::kUnknown);
    EXPECT_EQ(DetectPictureKind(Bytes{}), PictureKind::kUnknown);
    EXPECT_EQ(DetectPictureKind(Bytes{'G', 'I', 'F', '8', '9', 'a'}), PictureKind::kUnknown);
}

}  // namespace
