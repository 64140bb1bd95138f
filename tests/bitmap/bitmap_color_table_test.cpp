// Colour-table access and whole-image snapshots.
#include <gtest/gtest.h>

#include <vector>

#include "bitmap/bitmap_image.h"
#include "tests/support/bmp_fixture.h"

namespace {

using namespace bmp_test;

// An 8-bit table whose entry i is 0xA0000000 + i, so every byte counts.
std::vector<BYTE> EightBitWithNumberedTable() {
    std::vector<BYTE> bytes = MakeBmp(3, 2, 8);
    for (DWORD i = 0; i < 256; ++i) {
        // The whole 256-entry table is filled even though the picture has only six pixels, because
        // the 8-bit table is taken at 256 entries whatever the size.
        Put32(bytes, kColorTableAt + 4 * i, 0xA0000000u + i);
    }
    return bytes;
}

TEST(ColorTable, SetColorStoresTheValueInFileOrderAndGetColorReadsIt) {
    TestPicture picture(EightBitWithNumberedTable());
    // The DWORD is stored low byte first: 0x56 goes to blue, 0x34 to green, 0x12 to red and 0xFF
    // to reserved, as the checks below show byte by byte.
    SetColor(picture.get(), 7, 0xFF123456u);
    // Blue, green, red, reserved: the reserved byte is carried along.
    const BYTE* entry = picture.fileImage() + kColorTableAt + 4 * 7;
    EXPECT_EQ(entry[0], 0x56);
    EXPECT_EQ(entry[1], 0x34);
    EXPECT_EQ(entry[2], 0x12);
    EXPECT_EQ(entry[3], 0xFF);
    EXPECT_EQ(GetColor(picture.get(), 7), 0xFF123456u);
    // Entry 6 (the neighbour) and entry 255 (the last) keep their numbered values, so the write
    // touched only entry 7's four bytes.
    EXPECT_EQ(GetColor(picture.get(), 255), 0xA00000FFu);
    EXPECT_EQ(GetColor(picture.get(), 6), 0xA0000006u);
}

TEST(ColorTable, PictureWithoutTableGivesZeroAndIgnoresSetColor) {
    // A 24-bit picture has no colour table, so every byte from 54 on is pixel data. Each byte is
    // set to its own offset so that any stray write shows up.
    std::vector<BYTE> bytes = MakeBmp(4, 4, 24);
    for (std::size_t i = 54; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(i);
    }
    TestPicture picture(bytes);
    const std::vector<BYTE> before = picture.bytes();
    EXPECT_EQ(GetColor(picture.get(), 0), 0u);
    SetColor(picture.get(), 0, 0x00FFFFFFu);
    // The 256-entry source is real, so nothing is read from a bad pointer. Refusing the call is
    // the only way the bytes stay equal.
    SetColorTable(picture.get(), std::vector<DWORD>(256, 0x00FFFFFFu).data());
    EXPECT_EQ(picture.bytes(), before);
}

TEST(ColorTable, IndexOutsideASmallTableIsIgnored) {
    // Entry 16 of a 4-bit picture would be its first pixels.
    std::vector<BYTE> bytes = MakeBmp(8, 2, 4);
    // Entry 16 would lie 64 bytes into the table, which is where this 4-bit picture's pixels
    // begin. The marker written there must neither be overwritten nor read back as a colour.
    Put32(bytes, kColorTableAt + 64, 0x44332211u);
    TestPicture picture(bytes);
    const std::vector<BYTE> before = picture.bytes();
    SetColor(picture.get(), 16, 0x00FFFFFFu);
    // A negative index is refused just like one past the table.
    SetColor(picture.get(), -1, 0x00FFFFFFu);
    EXPECT_EQ(picture.bytes(), before);
    EXPECT_EQ(GetColor(picture.get(), 16), 0u);
    EXPECT_EQ(GetColor(picture.get(), -1), 0u);
}

TEST(ColorTable, SetColorTableWritesAllEntriesAt8BitsAndTwoOtherwise) {
    std::vector<DWORD> table(256);
    for (DWORD i = 0; i < 256; ++i) {
        // Entry i becomes 0x00010203 * (i + 1), so entry 0 is 0x00010203 and entry 1 is
        // 0x00020406. These never match the 0xA0 or 0xB0 markers already in the pictures.
        table[i] = 0x00010203u * (i + 1);
    }

    TestPicture eight(EightBitWithNumberedTable());
    SetColorTable(eight.get(), table.data());
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(Get32(eight.fileImage(), kColorTableAt + 4 * i), table[i]) << "entry " << i;
    }

    std::vector<BYTE> fourBits = MakeBmp(8, 2, 4);
    for (DWORD i = 0; i < 16; ++i) {
        Put32(fourBits, kColorTableAt + 4 * i, 0xB0000000u + i);
    }
    TestPicture four(fourBits);
    // Only entries 0 and 1 are taken for a 4-bit picture; entries 2 to 15 keep their 0xB000000i
    // markers.
    SetColorTable(four.get(), table.data());
    EXPECT_EQ(GetColor(four.get(), 0), table[0]);
    EXPECT_EQ(GetColor(four.get(), 1), table[1]);
    EXPECT_EQ(GetColor(four.get(), 2), 0xB0000002u);
    EXPECT_EQ(GetColor(four.get(), 15), 0xB000000Fu);
}

TEST(ColorTable, CopyColorTableTakesTheEntriesThePictureHas) {
    TestPicture eight(EightBitWithNumberedTable());
    // The copy always has 256 entries and is freed with GlobalFree.
    PaletteSnapshot copy = CopyColorTable(eight.get());
    ASSERT_NE(copy, nullptr);
    for (DWORD i = 0; i < 256; ++i) {
        ASSERT_EQ(copy[i], 0xA0000000u + i) << "entry " << i;
    }
    GlobalFree(copy);

    // A 4-bit table is followed by pixels: those must not leak into the copy.
    std::vector<BYTE> fourBits = MakeBmp(8, 2, 4);
    for (DWORD i = 0; i < 16; ++i) {
        Put32(fourBits, kColorTableAt + 4 * i, 0xB0000000u + i);
    }
    // The 4-bit table ends at 54 + 16 * 4 = 118. The pixels after it are filled with 0xAB, so
    // copied entries 16 to 255 must read 0 and not 0xABABABAB.
    for (std::size_t i = 54 + 64; i < fourBits.size(); ++i) {
        fourBits[i] = 0xAB;
    }
    TestPicture four(fourBits);
    copy = CopyColorTable(four.get());
    ASSERT_NE(copy, nullptr);
    for (DWORD i = 0; i < 256; ++i) {
        ASSERT_EQ(copy[i], i < 16 ? 0xB0000000u + i : 0u) << "entry " << i;
    }
    GlobalFree(copy);
}

TEST(Snapshot, BlockIsRoundedUpAndRestoreCopiesExactlyFileSizeBytes) {
    // 102 bytes of file image, then guard bytes that no restore may touch.
    std::vector<BYTE> bytes = MakeBmp(4, 4, 24);
    // 102 = 14 + 40 header bytes, plus 4 rows of 4 pixels * 3 bytes = 12 bytes each, which is
    // already a multiple of 4.
    ASSERT_EQ(bytes.size(), 102u);
    for (std::size_t i = 54; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(i);
    }
    // The second argument gives the picture room past its 102 bytes, and that room must still read
    // 0xEE after the restore.
    TestPicture picture(bytes, 8);
    BYTE* snapshot = SnapshotImage(picture.get());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(std::vector<BYTE>(snapshot, snapshot + 102), bytes);
    // The block holds 104 bytes (the sanitizer build checks these writes).
    snapshot[102] = 0x11;
    snapshot[103] = 0x22;

    // The pixels are zeroed so that the restore has something visible to undo.
    for (std::size_t i = 54; i < 102; ++i) {
        picture.fileImage()[i] = 0;
    }
    RestoreImage(picture.get(), snapshot);
    const std::vector<BYTE> after = picture.bytesWithSlack();
    EXPECT_EQ(std::vector<BYTE>(after.begin(), after.begin() + 102), bytes);
    for (std::size_t i = 102; i < after.size(); ++i) {
        EXPECT_EQ(after[i], 0xEE) << "byte " << i;
    }
    GlobalFree(snapshot);
}

TEST(Snapshot, RestoreBringsBackTheColourTableOfItsTime) {
    TestPicture picture(EightBitWithNumberedTable());
    BYTE* snapshot = SnapshotImage(picture.get());
    ASSERT_NE(snapshot, nullptr);
    SetColor(picture.get(), 9, 0x00FFFFFFu);
    // Stored row 1, column 1 of the 3-wide picture is set to 77. After the restore it must read
    // its snapshot value of 0 again.
    picture.fileImage()[PixelAt(3, 1, 1)] = 77;
    RestoreImage(picture.get(), snapshot);
    EXPECT_EQ(GetColor(picture.get(), 9), 0xA0000009u);
    EXPECT_EQ(GetPixelIndex(picture.get(), 1, 1), 0);
    GlobalFree(snapshot);
}

}  // namespace
