/*
 * Checks that parsing a .bmp file image points the picture's fields into the image and derives its
 * sizes from the headers. Each table case builds a file with MakeBmp, patches bfSize and
 * bfOffBits, and compares every field against the expectation. Further tests pin down the 8-bit
 * table size, the table position after a longer info header, and the refusal of files without the
 * BM signature.
 */
#include <gtest/gtest.h>

#include "bitmap/bitmap_image.h"
#include "tests/support/bmp_fixture.h"

namespace {

using namespace bmp_test;

struct ParseCase {
    const char* name;
    LONG width;
    LONG height;
    int bitCount;
    DWORD fileSize;     // bfSize written into the header
    DWORD offBits;      // bfOffBits written into the header
    DWORD stride;       // expected
    bool hasTable;      // expected: colour table right after the 40-byte info header
    DWORD pixelsAt;     // expected offset of the pixels in the file image
};

// The stride is (bfSize - bfOffBits) / height, with any remainder dropped. For example, (3262 -
// 1078) / 42 = 52, (3262 + 41 - 1078) / 42 = 52, (3262 - 994) / 42 = 54 and (265726 - 118) / 651 =
// 408.
const ParseCase kParseCases[] = {
    {"8 bit 50x42", 50, 42, 8, 3262, 1078, 52, true, 1078},
    {"4 bit 816x651", 816, 651, 4, 265726, 118, 408, true, 118},
    {"24 bit 4x4", 4, 4, 24, 102, 54, 12, false, 54},
    // The stride follows bfSize and bfOffBits, not the width.
    {"bfSize with 4 spare bytes a row", 50, 42, 8, 3262 + 42 * 4, 1078, 56, true, 1078},
    {"remainder dropped", 50, 42, 8, 3262 + 41, 1078, 52, true, 1078},
    // bfOffBits moves the stride but never the pixels.
    {"bfOffBits lower than the pixels", 50, 42, 8, 3262, 1078 - 84, 54, true, 1078},
};

TEST(ParseBitmap, FieldsFollowTheHeaders) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = MakeBmp(c.width, c.height, c.bitCount);
        Put32(bytes, kFileSizeAt, c.fileSize);
        Put32(bytes, kOffBitsAt, c.offBits);
        TestPicture picture(bytes);
        ASSERT_NE(picture.get(), nullptr);
        BYTE* base = picture.fileImage();
        EXPECT_EQ(picture->fileImage, base);
        // The info header follows the 14-byte file header.
        EXPECT_EQ(reinterpret_cast<BYTE*>(picture->infoHeader), base + 14);
        EXPECT_EQ(reinterpret_cast<BYTE*>(picture->colorTable), c.hasTable ? base + 54 : nullptr);
        EXPECT_EQ(picture->pixels, base + c.pixelsAt);
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        EXPECT_EQ(picture->bitCount, static_cast<DWORD>(c.bitCount));
        EXPECT_EQ(picture->stride, c.stride);
        EXPECT_EQ(picture->colorUse, DIB_RGB_COLORS);
        EXPECT_EQ(picture->fileSize, c.fileSize);
    }
}

TEST(ParseBitmap, EightBitTableIsAlways256EntriesWhateverClrUsedSays) {
    std::vector<BYTE> bytes = MakeBmp(50, 42, 8);
    // biClrUsed 16 is ignored: the pixels still start after 1024 table bytes, and entry 200 is
    // still read from the table.
    Put32(bytes, kClrUsedAt, 16);
    Put32(bytes, kColorTableAt + 4 * 200, 0x00123456);
    TestPicture picture(bytes);
    ASSERT_NE(picture.get(), nullptr);
    EXPECT_EQ(picture->pixels, picture.fileImage() + 14 + 40 + 1024);
    EXPECT_EQ(GetColor(picture.get(), 200), 0x00123456u);
}

TEST(ParseBitmap, ColourTableFollowsALongerInfoHeader) {
    std::vector<BYTE> bytes = MakeBmp(2, 2, 8);
    // Inserting 16 zero bytes after the 40-byte info header turns it into a 56-byte one.
    bytes.insert(bytes.begin() + 54, 16, 0);
    Put32(bytes, kInfoSizeAt, 56);
    TestPicture picture(bytes);
    ASSERT_NE(picture.get(), nullptr);
    EXPECT_EQ(reinterpret_cast<BYTE*>(picture->colorTable), picture.fileImage() + 14 + 56);
    EXPECT_EQ(picture->pixels, picture.fileImage() + 14 + 56 + 1024);
}

TEST(ParseBitmap, RefusesAnImageWithoutBM) {
    // The signature must be exactly B then M; the wrong order or lowercase is refused.
    for (const char* signature : {"BA", "MB", "PM", "bm"}) {
        SCOPED_TRACE(signature);
        std::vector<BYTE> bytes = MakeBmp(4, 4, 24);
        bytes[0] = static_cast<BYTE>(signature[0]);
        bytes[1] = static_cast<BYTE>(signature[1]);
        TestPicture picture(bytes);
        EXPECT_EQ(picture.get(), nullptr);
    }
}

}  // namespace
