// The PNG reader through libpng: what the references of the fixtures cannot
// show (16-bit rounding on chosen values, tRNS matched before the
// reduction), and broken files at their exact limits.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/decoded_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kLimit = std::uint64_t{256} << 20;

void Append(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

struct PngShape {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    Bytes rows;  // packed as the format stores them, rows from the top
    std::vector<png_color> palette;
    Bytes alphas;                     // tRNS of an indexed picture
    const png_color_16* transparent = nullptr;  // tRNS of a grey or RGB one
    int interlace = PNG_INTERLACE_NONE;
};

Bytes Write(const PngShape& shape) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test picture");
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shape.width), static_cast<png_uint_32>(shape.height),
                 shape.bitDepth, shape.colorType, shape.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!shape.palette.empty()) {
        png_set_PLTE(png, info, shape.palette.data(), static_cast<int>(shape.palette.size()));
    }
    if (!shape.alphas.empty() || shape.transparent != nullptr) {
        png_set_tRNS(png, info, shape.alphas.empty() ? nullptr : shape.alphas.data(), static_cast<int>(shape.alphas.size()),
                     shape.transparent);
    }
    png_write_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < shape.height; ++y) {
        rows.push_back(const_cast<png_bytep>(shape.rows.data()) + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Result<DecodedPicture> Read(const Bytes& bytes, std::uint64_t limit = kLimit) {
    return ReadPicture(std::span<const std::uint8_t>(bytes.data(), bytes.size()), limit);
}

// 16-bit values to 8 bits: v * 255 / 65535 to the nearest, and a tRNS grey
// value compared at 16 bits, so its neighbour that rounds to the same byte
// stays opaque.
TEST(PngPictureReader, SixteenBitGreyRoundsToTheNearestAndMatchesTRnsExactly) {
    const std::uint16_t values[] = {0, 128, 129, 18472, 18375, 18376, 65535, 0x1234, 0x1235};
    PngShape shape;
    shape.width = 9;
    shape.bitDepth = 16;
    for (const std::uint16_t v : values) {
        shape.rows.push_back(static_cast<std::uint8_t>(v >> 8));
        shape.rows.push_back(static_cast<std::uint8_t>(v));
    }
    const png_color_16 transparent = {0, 0, 0, 0, 0x1234};
    shape.transparent = &transparent;
    const Result<DecodedPicture> read = Read(Write(shape));
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_FALSE(read->HasIndices());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        const auto expected = static_cast<std::uint8_t>((values[i] * 255u + 32767u) / 65535u);
        EXPECT_EQ(read->rgba[4 * i], expected);
        EXPECT_EQ(read->rgba[4 * i + 1], expected);
        EXPECT_EQ(read->rgba[4 * i + 2], expected);
        EXPECT_EQ(read->rgba[4 * i + 3], values[i] == 0x1234 ? 0 : 255);
    }
}

// Indices of 2 bits each, the palette with tRNS alpha, an index past the
// palette black and opaque; interlaced, so every pass lands in place.
TEST(PngPictureReader, IndexedPicturesGiveIndicesTableAndAlpha) {
    PngShape shape;
    shape.width = 9;
    shape.height = 9;
    shape.colorType = PNG_COLOR_TYPE_PALETTE;
    shape.bitDepth = 2;
    shape.interlace = PNG_INTERLACE_ADAM7;
    shape.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    shape.alphas = {0, 128};
    Bytes expected;
    for (int y = 0; y < 9; ++y) {
        std::uint8_t packed[3] = {};
        for (int x = 0; x < 9; ++x) {
            const auto index = static_cast<std::uint8_t>((x + 2 * y) % 4);
            expected.push_back(index);
            packed[x / 4] = static_cast<std::uint8_t>(packed[x / 4] | index << (6 - 2 * (x % 4)));
        }
        shape.rows.insert(shape.rows.end(), std::begin(packed), std::end(packed));
    }
    const Result<DecodedPicture> read = Read(Write(shape));
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->indices, expected);
    EXPECT_EQ(read->colorTable, (std::vector<std::uint32_t>{0x0A141E, 0x28323C, 0x46505A}));
    const std::uint8_t colours[4][4] = {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}, {0, 0, 0, 255}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(Bytes(read->rgba.begin() + 4 * i, read->rgba.begin() + 4 * i + 4),
                  Bytes(std::begin(colours[expected[i]]), std::end(colours[expected[i]])))
            << "pixel " << i;
    }
}

TEST(PngPictureReader, AlphaZeroEverywhereIsOpaque) {
    PngShape shape;
    shape.width = 2;
    shape.colorType = PNG_COLOR_TYPE_RGBA;
    shape.rows = {1, 2, 3, 0, 4, 5, 6, 0};
    const Result<DecodedPicture> read = Read(Write(shape));
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->rgba, (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
}

// Where the pixel data ends: the file cut right after its last IDAT chunk
// still reads; one byte less is refused, as is any damage libpng finds.
TEST(PngPictureReader, BrokenFilesAreRefusedAtTheirExactLimits) {
    PngShape shape;
    shape.width = 4;
    shape.height = 3;
    shape.colorType = PNG_COLOR_TYPE_RGB;
    shape.rows.assign(36, 0x5A);
    const Bytes good = Write(shape);
    const std::size_t iendLength = 12;
    const Bytes noIend(good.begin(), good.end() - iendLength);
    const Bytes oneShort(noIend.begin(), noIend.end() - 1);
    Bytes badCrc = good;
    badCrc[29] ^= 1;  // the last byte of IHDR's CRC
    Bytes huge = good;
    huge[17] = 0x01;  // width 0x00010004 ...
    huge[21] = 0x01;  // ... by 0x00010003
    const uLong crc = crc32(0, huge.data() + 12, 17);  // over "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) {
        huge[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint64_t limit;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {"whole file", good, kLimit, ""},
        {"without IEND", noIend, kLimit, ""},
        {"one byte short of its last IDAT", oneShort, kLimit, "damaged PNG: the file ends early"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), kLimit, "damaged PNG: the file ends early"},
        {"bad CRC in IHDR", badCrc, kLimit, "damaged PNG: IHDR: CRC error"},
        {"exactly the pixel limit", good, 4 * 3 * 4, ""},
        {"one byte over the pixel limit", good, 4 * 3 * 4 - 1, "picture too large to hold (4 x 3)"},
        {"a huge picture is refused before allocating", huge, kLimit, "picture too large to hold (65540 x 65539)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<DecodedPicture> read = Read(c.bytes, c.limit);
        if (c.error.empty()) {
            ASSERT_TRUE(read.ok()) << read.reason();
            EXPECT_EQ(read->rgba.size(), 48u);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.reason(), c.error);
        }
    }
}

}  // namespace
