// The converter's default palette is plain data; it must stay the colour
// table of the swatch picture built into the editor (pictures/swatch.bmp,
// embedded byte for byte), so that the two defaults cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "formats/default_palette.h"

namespace {

TEST(DefaultPalette, IsTheSwatchPicturesColourTable) {
    std::ifstream in(std::string(K2PAL_SOURCE_DIR) + "/pictures/swatch.bmp", std::ios::binary);
    ASSERT_TRUE(in.good());
    const Bytes swatch{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Result<BmpPalette> table = ReadBmpPalette(swatch);
    ASSERT_TRUE(table.ok()) << table.reason();
    ASSERT_EQ(table->bitCount, 8);
    ASSERT_EQ(table->colors.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(DefaultPaletteTable()[i], table->colors[i]) << "entry " << i;
    }
}

}  // namespace
