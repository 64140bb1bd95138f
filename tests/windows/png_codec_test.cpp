// The system's PNG codec as the Windows build uses it: the decoder is held to
// a picture made outside it, then checks every pixel the encoder wrote for
// the swatch picture against the .bmp swatch picture's.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "imaging/windows/native_png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowsPngCodec, DecodesTheIndicesOfAPictureMadeElsewhere) {
    std::ifstream in(std::string(K2PAL_SOURCE_DIR) + "/tests/formats/fixtures/indexed_256.png", std::ios::binary);
    ASSERT_TRUE(in);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    const native_png::Picture picture = native_png::Decode(bytes, true);
    ASSERT_EQ(picture.error, "");
    EXPECT_TRUE(picture.indexed);
    EXPECT_EQ(picture.bitsPerPixel, 8);
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 4);
    ASSERT_EQ(picture.indices.size(), 64u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(picture.indices[i], i) << "pixel " << i;  // row y holds 16y ... 16y + 15
    }
}

TEST(WindowsPngCodec, TheSwatchPictureHoldsTheBmpSwatchPicturesPixelsAndThePalette) {
    FullPalette palette{};
    for (unsigned i = 0; i < 256; ++i) {
        palette[i] = MakePaletteColor(255 - i, (i * 53 + 7) & 0xFF, i);
    }
    const Result<Bytes> png = WritePngSwatches(palette);
    ASSERT_TRUE(png.ok()) << png.reason();
    const native_png::Picture picture = native_png::Decode(*png, true);
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.bitsPerPixel, 8);
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 128);
    ASSERT_EQ(picture.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(picture.palette[i], palette[i]) << "entry " << i;
    }
    // The .bmp holds the same picture bottom-up after its 1078 bytes of header and colour table.
    const Bytes bmp = WriteBmpSwatches(palette);
    ASSERT_EQ(bmp.size(), 1078u + 128u * 128u);
    ASSERT_EQ(picture.indices.size(), 128u * 128u);
    int wrong = 0;
    for (std::size_t y = 0; y < 128; ++y) {
        for (std::size_t x = 0; x < 128; ++x) {
            wrong += picture.indices[y * 128 + x] != bmp[1078 + (127 - y) * 128 + x];
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(picture.indices[9 * 128 + 9], 17);  // the square of entry 17: column 1, row 1
}

TEST(WindowsPngCodec, PixelsThatDoNotMatchTheSizeAreRefused) {
    const std::array<std::uint32_t, 256> colors{};
    const Bytes pixels(15);
    const native_png::Encoded encoded = native_png::EncodeIndexed(4, 4, colors, pixels);
    EXPECT_NE(encoded.error, "");
    EXPECT_TRUE(encoded.bytes.empty());
}

}  // namespace
