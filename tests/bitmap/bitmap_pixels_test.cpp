// The keyed copy, index replacement and pixel read on 8-bit pictures.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bitmap/bitmap_image.h"
#include "tests/support/bmp_fixture.h"

namespace {

using namespace bmp_test;

using Grid = std::vector<std::vector<int>>;  // [stored row][column]

// An 8-bit picture whose stored rows hold `rows` (row 0 first, the bottom row).
std::vector<BYTE> EightBit(const Grid& rows) {
    // The width is taken from row 0, so every row is expected to have the same length.
    const LONG width = static_cast<LONG>(rows[0].size());
    std::vector<BYTE> bytes = MakeBmp(width, static_cast<LONG>(rows.size()), 8);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            bytes[PixelAt(width, static_cast<int>(x), static_cast<int>(y))] = static_cast<BYTE>(rows[y][x]);
        }
    }
    return bytes;
}

// Reads the pixels straight from the current file image, by stored row from the bottom.
Grid ReadGrid(TestPicture& picture, LONG width, LONG height) {
    Grid rows(height, std::vector<int>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rows[y][x] = picture.fileImage()[PixelAt(width, x, y)];
        }
    }
    return rows;
}

// Source 3 x 2 (stride 4), destination 5 x 4 of 9s (stride 8).
const Grid kSource = {{1, 4, 255}, {4, 7, 0}};
const Grid kNines(4, std::vector<int>(5, 9));

struct BlitCase {
    const char* name;
    int sourceX, sourceY, width, height, destinationX, destinationY, key;
    Grid expected;
};

// Trace of the first case: source row 0 {1, 4, 255} goes to destination row 1 starting at column
// 1. Its 4 is skipped, giving {9, 1, 9, 255, 9}.
const BlitCase kBlitCases[] = {
    {"key 4 keeps the destination under every 4", 0, 0, 3, 2, 1, 1, 4,
     {{9, 9, 9, 9, 9}, {9, 1, 9, 255, 9}, {9, 9, 7, 0, 9}, {9, 9, 9, 9, 9}}},
    {"key -1 copies every pixel", 0, 0, 3, 2, 1, 1, -1,
     {{9, 9, 9, 9, 9}, {9, 1, 4, 255, 9}, {9, 4, 7, 0, 9}, {9, 9, 9, 9, 9}}},
    {"key 255 makes 255 transparent", 0, 0, 3, 2, 1, 1, 255,
     {{9, 9, 9, 9, 9}, {9, 1, 4, 9, 9}, {9, 4, 7, 0, 9}, {9, 9, 9, 9, 9}}},
    {"key compared by its low 8 bits", 0, 0, 3, 2, 1, 1, 0x104,
     {{9, 9, 9, 9, 9}, {9, 1, 9, 255, 9}, {9, 9, 7, 0, 9}, {9, 9, 9, 9, 9}}},
    {"source and destination offsets in stored rows", 1, 1, 2, 1, 3, 3, -1,
     {{9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 7, 0}}},
};

TEST(BlitIndexed, CopiesIndicesWithTheKeyTransparent) {
    for (const BlitCase& c : kBlitCases) {
        SCOPED_TRACE(c.name);
        TestPicture source(EightBit(kSource));
        TestPicture destination(EightBit(kNines));
        BlitIndexed(source.get(), c.sourceX, c.sourceY, c.width, c.height, destination.get(),
                    c.destinationX, c.destinationY, c.key);
        EXPECT_EQ(ReadGrid(destination, 5, 4), c.expected);
        // The copy must only read from the source, never write to it.
        EXPECT_EQ(ReadGrid(source, 3, 2), kSource);
    }
}

// Rows wider than the copy does at a time: every byte of a 37-byte span
// follows the key, and nothing left or right of the span or outside its rows
// changes.
TEST(BlitIndexed, WideRowsFollowTheKeyInEveryColumnAndStayInsideTheRectangle) {
    constexpr int kWidth = 48;
    Grid sourceRows(3, std::vector<int>(kWidth));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Index 4 appears where (x * 7 + y) % 9 is 4. For example, x = 7 on stored row 0 gives
            // 49 % 9 = 4.
            sourceRows[y][x] = (x * 7 + y) % 9;  // index 4 turns up in scattered columns
        }
    }
    for (int key : {4, -1}) {
        SCOPED_TRACE(key);
        TestPicture source(EightBit(sourceRows));
        TestPicture destination(EightBit(Grid(4, std::vector<int>(kWidth, 9))));
        // Destination column x takes source column x - 4, since the source starts at 1 and the
        // destination at 5. Destination row y takes source row y - 1.
        BlitIndexed(source.get(), 1, 0, 37, 2, destination.get(), 5, 1, key);
        const Grid result = ReadGrid(destination, kWidth, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int expected = 9;
                if (y >= 1 && y <= 2 && x >= 5 && x < 5 + 37) {
                    const int index = sourceRows[y - 1][x - 4];
                    // With key -1 nothing is transparent, so every source index is copied.
                    expected = key != -1 && index == key ? 9 : index;
                }
                ASSERT_EQ(result[y][x], expected) << "column " << x << ", stored row " << y;
            }
        }
    }
}

TEST(BlitIndexed, DoesNothingUnlessBothPicturesAre8Bit) {
    std::vector<BYTE> fourBits = MakeBmp(8, 4, 4);
    for (std::size_t i = 54 + 64; i < fourBits.size(); ++i) {
        fourBits[i] = 0x12;
    }
    TestPicture four(fourBits);
    TestPicture eight(EightBit(kNines));
    const std::vector<BYTE> eightBefore = eight.bytes();
    const std::vector<BYTE> fourBefore = four.bytes();

    // Each pairing that includes the 4-bit picture, even the 4-bit picture with itself, must leave
    // both pictures as they were.
    BlitIndexed(four.get(), 0, 0, 2, 2, eight.get(), 0, 0, -1);
    BlitIndexed(eight.get(), 0, 0, 2, 2, four.get(), 0, 0, -1);
    BlitIndexed(four.get(), 0, 0, 2, 2, four.get(), 2, 2, -1);
    EXPECT_EQ(eight.bytes(), eightBefore);
    EXPECT_EQ(four.bytes(), fourBefore);
}

TEST(ReplaceIndex, ChangesTheFirstWidthBytesOfEveryRowOnly) {
    // Width 3, stride 4: the padding byte holds the old index too.
    std::vector<BYTE> bytes = EightBit({{5, 1, 5}, {2, 5, 5}});
    bytes[PixelAt(3, 3, 0)] = 5;
    bytes[PixelAt(3, 3, 1)] = 5;
    TestPicture picture(bytes);
    // Only the low 8 bits count, so 0x105 and 0x207 mean 5 and 7. The padding byte at column 3
    // also holds 5 but lies past the width and stays unchanged.
    ReplaceIndex(picture.get(), 0x105, 0x207);  // low 8 bits: 5 becomes 7
    EXPECT_EQ(ReadGrid(picture, 3, 2), (Grid{{7, 1, 7}, {2, 7, 7}}));
    EXPECT_EQ(picture.fileImage()[PixelAt(3, 3, 0)], 5);
    EXPECT_EQ(picture.fileImage()[PixelAt(3, 3, 1)], 5);
}

TEST(MapIndices, MapsTheFirstWidthBytesOfEveryRowOnly) {
    std::vector<BYTE> bytes = EightBit({{5, 1, 6}, {2, 5, 9}});
    bytes[PixelAt(3, 3, 0)] = 5;
    TestPicture picture(bytes);
    BYTE table[256];
    for (int index = 0; index < 256; ++index) {
        // The table reverses each index: 5 becomes 250, 1 becomes 254, 6 becomes 249, 2 becomes
        // 253 and 9 becomes 246.
        table[index] = static_cast<BYTE>(255 - index);
    }
    MapIndices(picture.get(), table);
    EXPECT_EQ(ReadGrid(picture, 3, 2), (Grid{{250, 254, 249}, {253, 250, 246}}));
    EXPECT_EQ(picture.fileImage()[PixelAt(3, 3, 0)], 5);
}

TEST(ReplaceIndex, LeavesOtherDepthsAlone) {
    for (int bitCount : {4, 24}) {
        SCOPED_TRACE(bitCount);
        std::vector<BYTE> bytes = MakeBmp(8, 2, bitCount);
        // The pixels follow the 54 header bytes and the table, if there is one.
        const std::size_t pixelsAt = 54 + TableBytes(bitCount);
        for (std::size_t i = pixelsAt; i < bytes.size(); ++i) {
            bytes[i] = 5;
        }
        TestPicture picture(bytes);
        ReplaceIndex(picture.get(), 5, 7);
        EXPECT_EQ(picture.bytes(), bytes);
    }
}

TEST(GetPixelIndex, CountsStoredRowsFromTheBottom) {
    TestPicture picture(EightBit({{1, 2, 3}, {4, 5, 200}}));
    // y = 0 is the first stored row, which is the bottom row.
    EXPECT_EQ(GetPixelIndex(picture.get(), 0, 0), 1);
    EXPECT_EQ(GetPixelIndex(picture.get(), 2, 0), 3);
    EXPECT_EQ(GetPixelIndex(picture.get(), 0, 1), 4);
    EXPECT_EQ(GetPixelIndex(picture.get(), 2, 1), 200);
}

TEST(GetPixelIndex, IsZeroForOtherDepths) {
    std::vector<BYTE> bytes = MakeBmp(4, 4, 24);
    for (std::size_t i = 54; i < bytes.size(); ++i) {
        bytes[i] = 0x80;
    }
    TestPicture picture(bytes);
    // 24-bit pixel bytes of 0x80 still read as 0, because only 8-bit pictures have indices.
    EXPECT_EQ(GetPixelIndex(picture.get(), 0, 0), 0);
    EXPECT_EQ(GetPixelIndex(picture.get(), 1, 1), 0);
}

}  // namespace
