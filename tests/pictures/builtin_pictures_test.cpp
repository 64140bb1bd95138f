// The built-in pictures as the program carries them: headers, sizes, colour
// tables and the pixel layouts the editor relies on, read straight from the
// embedded bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pictures/builtin_pictures.h"
#include "tests/support/default_palette.h"

namespace {

// The header stores its fields low byte first, so the bytes 0x42, 0x4D read as 0x4D42, which is
// the value the header test expects.
std::uint32_t U16(const BYTE* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
// Combines two 16-bit reads, low half first.
std::uint32_t U32(const BYTE* p) { return U16(p) | U16(p + 2) << 16; }

// The pictures as the program starts with them: copied before any test runs,
// since other tests in this program build the editor's records and edit some
// pictures in place.
std::vector<std::vector<BYTE>> CopyPictures() {
    // Each copy runs from the picture's fileImage to its entry in builtinPictureEnds, so it holds
    // the whole embedded file, header included.
    std::vector<std::vector<BYTE>> copies;
    for (int id = 0; id < kBuiltinPictureCount; ++id)
        copies.emplace_back(static_cast<const BYTE*>(builtinPictures[id].fileImage), builtinPictureEnds[id]);
    return copies;
}
const std::vector<std::vector<BYTE>> kPristine = CopyPictures();

const BYTE* Image(BuiltinPictureId id) { return kPristine[std::size_t(id)].data(); }
// The colour table starts after the 14-byte file header and the 40-byte info header, at offset 54,
// with 4 bytes per entry.
std::uint32_t TableEntry(BuiltinPictureId id, int k) { return U32(Image(id) + 54 + 4 * k); }

// Pixel index at column x and stored row y (row 0 is the bottom as seen).
int StoredPixel(BuiltinPictureId id, int x, int y) {
    const BYTE* p = Image(id);
    // Byte 10 of the file header holds the offset of the pixel data.
    const std::uint32_t off = U32(p + 10);
    // The stride comes from the stored sizes rather than from the width: (file size at byte 2
    // minus off) divided by the height at byte 22. For the swatch this is (2102 - 1078) / 32 = 32.
    // The header test checks that this division is exact for each picture.
    const std::uint32_t stride = (U32(p + 2) - off) / U32(p + 22);
    // Each pixel is one byte here, so only 8-bit pictures are read through this helper.
    return p[off + y * stride + x];
}
// The same, with rows counted from the top as seen.
int SeenPixel(BuiltinPictureId id, int x, int row) {
    // The pictures are stored bottom-up. With a height of 32, row 0 counted from the top is stored
    // row 31.
    return StoredPixel(id, x, int(U32(Image(id) + 22)) - 1 - row);
}

using test_support::kDefaultPalette;

// Returns the colour table shared by the default scene and the peon sheet: the default palette,
// except at the listed indices, where it gives the scene's own value.
std::uint32_t SceneEntry(int k) {
    static const std::uint32_t kDifferences[][2] = {
        {3, 0x00FF00},   {10, 0xCC2828},  {38, 0x043874},  {39, 0x043874},  {40, 0x043874},
        {42, 0x084078},  {43, 0x0C487C},  {44, 0x0C4C80},  {45, 0x0C4880},  {46, 0x08447C},
        {47, 0x084078},  {48, 0x185C8C},  {49, 0x246C94},  {50, 0x1C608C},  {51, 0x145888},
        {52, 0x105084},  {53, 0x3C2004},  {54, 0x482808},  {55, 0x583410},  {56, 0x105084},
        {240, 0x1C80E4}, {241, 0x185CA0}, {242, 0x043478}, {243, 0x105084}, {244, 0x186C8C},
    };
    for (const auto& d : kDifferences)
        if (int(d[0]) == k) return d[1];
    return kDefaultPalette[std::size_t(k)];
}

struct HeaderCase {
    BuiltinPictureId id;
    const char* name;
    int width, height, bits;
    std::uint32_t fileSize, offBits, stride;
};

// Gives the file size, pixel offset and stride for each picture. For example, the 4-bit help image
// has 816 * 4 / 8 = 408 bytes per row and 54 + 16 * 4 = 118 bytes before its pixels.
const HeaderCase kHeaders[] = {
    {kSwatchImage, "SwatchImage", 32, 32, 8, 2102, 1078, 32},
    {kSelectionFrame, "SelectionFrame", 32, 32, 8, 2102, 1078, 32},
    {kHelpImage, "HelpImage", 816, 651, 4, 265726, 118, 408},
    {kHelpBackdrop, "HelpBackdrop", 4, 4, 24, 102, 54, 12},
    {kHumanSample, "HumanSample", 256, 512, 8, 132150, 1078, 256},
    {kDefaultScene, "DefaultScene", 256, 512, 8, 132150, 1078, 256},
    {kPickMarker, "PickMarker", 50, 42, 8, 3262, 1078, 52},
    {kPeonSheet, "PeonSheet", 38, 336, 8, 14518, 1078, 40},
};

}  // namespace

TEST(BuiltinPictures, HeadersSizesAndStrides) {
    for (const HeaderCase& c : kHeaders) {
        SCOPED_TRACE(c.name);
        const BuiltinPicture& pic = builtinPictures[c.id];
        EXPECT_STREQ(pic.name, c.name);
        EXPECT_EQ(pic.length, c.fileSize);
        // The distance from the start to the end marker must equal the stored size, so the
        // embedded data carries every byte of the file.
        EXPECT_EQ(std::uint32_t(builtinPictureEnds[c.id] - pic.fileImage), c.fileSize) << "file included whole";
        const BYTE* p = Image(c.id);
        EXPECT_EQ(U16(p), 0x4D42u);
        EXPECT_EQ(U32(p + 2), c.fileSize);
        EXPECT_EQ(U32(p + 10), c.offBits);
        // Pictures of 8 bits or fewer carry a table of 2^bits entries at 4 bytes each: 4 << 8 =
        // 1024, plus 54, gives 1078. The 24-bit backdrop has no table, so its pixels start at 54.
        EXPECT_EQ(c.offBits, 54u + (c.bits <= 8 ? 4u << c.bits : 0u));
        EXPECT_EQ(U32(p + 14), 40u);
        EXPECT_EQ(U32(p + 18), std::uint32_t(c.width));
        // A positive height means the rows are stored bottom-up, which StoredPixel and SeenPixel
        // rely on.
        EXPECT_EQ(U32(p + 22), std::uint32_t(c.height)) << "bottom-up";
        EXPECT_EQ(U16(p + 26), 1u);
        EXPECT_EQ(U16(p + 28), std::uint32_t(c.bits));
        EXPECT_EQ(U32(p + 30), 0u) << "uncompressed";
        // The stride rule yields the true, padded row length exactly.
        EXPECT_EQ((c.fileSize - c.offBits) % std::uint32_t(c.height), 0u);
        EXPECT_EQ((c.fileSize - c.offBits) / std::uint32_t(c.height), c.stride);
        // Rows are padded to a multiple of 4 bytes. For PickMarker, 50 * 8 = 400 bits round up to
        // 416, which is 52 bytes. For PeonSheet, 38 bytes pad to 40.
        EXPECT_EQ(c.stride, std::uint32_t((c.width * c.bits + 31) / 32 * 4));
    }
}

// Flips one byte of the swatch's colour table through builtinPictures, then puts the original back
// so later tests see the picture unchanged.
TEST(BuiltinPictures, DataIsWritable) {
    // The editor edits pictures in place; a read-only section would fault here.
    BYTE* entry = builtinPictures[kSwatchImage].fileImage + 54 + 4 * 7;
    const BYTE saved = *entry;
    *entry = BYTE(saved ^ 0x5A);
    EXPECT_EQ(*entry, BYTE(saved ^ 0x5A));
    *entry = saved;
}

TEST(BuiltinPictures, ColourTables) {
    const std::array<std::uint32_t, 5> kFrameShades = {0x010101, 0xA9A9A9, 0xFDF9F1, 0x796561, 0x0F0F0F};
    for (int k = 0; k < 256; ++k) {
        SCOPED_TRACE(k);
        // Read as 32-bit numbers the entries are 0x00RRGGBB: the reserved byte is 0.
        EXPECT_EQ(TableEntry(kSwatchImage, k), kDefaultPalette[std::size_t(k)]);
        EXPECT_EQ(TableEntry(kPickMarker, k), kDefaultPalette[std::size_t(k)]);
        EXPECT_EQ(TableEntry(kDefaultScene, k), SceneEntry(k));
        EXPECT_EQ(TableEntry(kPeonSheet, k), SceneEntry(k));
        // HumanSample may differ from the default palette at entry 10 and at entries 38 to 47. The
        // check after the loop requires entry 10 to differ.
        const bool mayDiffer = k == 10 || (k >= 38 && k <= 47);
        if (!mayDiffer) {
            EXPECT_EQ(TableEntry(kHumanSample, k), kDefaultPalette[std::size_t(k)]);
        }
        // Even where the entry may differ, its reserved top byte must be 0.
        EXPECT_EQ(TableEntry(kHumanSample, k) >> 24, 0u);
        // Only the first five entries of the selection frame's table are set, and the rest are 0.
        EXPECT_EQ(TableEntry(kSelectionFrame, k), k < 5 ? kFrameShades[std::size_t(k)] : 0u);
    }
    EXPECT_NE(TableEntry(kHumanSample, 10), kDefaultPalette[10]);

    const std::uint32_t help[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                    0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The help image is 4-bit, so its table has only 16 entries.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(TableEntry(kHelpImage, k), help[k]) << k;
}

TEST(BuiltinPictures, SwatchBlocks) {
    // Entry k fills the 2 x 2 block at column 2(k mod 16), row 2(k div 16) from the top.
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(SeenPixel(kSwatchImage, x, row), (row / 2) * 16 + x / 2) << x << "," << row;
    // Stored row 31 is the top row as seen, so its left pixel is entry 0. Stored row 0 is the
    // bottom row: its right pixel is 255, and its left pixel is 240, which is 15 * 16.
    EXPECT_EQ(StoredPixel(kSwatchImage, 0, 31), 0);
    EXPECT_EQ(StoredPixel(kSwatchImage, 31, 0), 255);
    EXPECT_EQ(StoredPixel(kSwatchImage, 0, 0), 240);
}

// Expects a frame two pixels wide. The outer ring is 4 on the top and left and 3 on the bottom and
// right. The inner ring is 2 on the top and left and 1 on the bottom and right. The middle is 0.
TEST(BuiltinPictures, SelectionFrameLayout) {
    int counts[256] = {};
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) {
            const int v = SeenPixel(kSelectionFrame, x, row);
            ++counts[v];
            int expected = 0;
            // The order of these tests decides the corners. The bottom and right edges are tested
            // first, so (31,0) and (0,31) are 3, not 4, as the checks after the loop confirm.
            if (row == 31 || x == 31) expected = 3;
            else if (row == 0 || x == 0) expected = 4;
            else if (row == 30 || x == 30) expected = 1;
            else if (row == 1 || x == 1) expected = 2;
            EXPECT_EQ(v, expected) << x << "," << row;
        }
    // These counts follow from the rule: 32 + 32 - 1 = 63 cells lie on the bottom row or right
    // column, and 31 + 30 = 61 remain on the top row and left column. The 784 zero cells are the
    // inner 28 * 28.
    EXPECT_EQ(counts[4], 61);
    EXPECT_EQ(counts[3], 63);
    EXPECT_EQ(counts[2], 57);
    EXPECT_EQ(counts[1], 59);
    EXPECT_EQ(counts[0], 784);
    EXPECT_EQ(SeenPixel(kSelectionFrame, 31, 0), 3);
    EXPECT_EQ(SeenPixel(kSelectionFrame, 0, 31), 3);
    EXPECT_EQ(SeenPixel(kSelectionFrame, 30, 1), 1);
}

// The 24-bit backdrop has no table, so bytes 54 to 101 are its 4 rows of 12 bytes, all of which
// must be zero.
TEST(BuiltinPictures, HelpBackdropIsBlack) {
    const BYTE* p = Image(kHelpBackdrop);
    for (int i = 54; i < 102; ++i) EXPECT_EQ(p[i], 0) << i;
}

TEST(BuiltinPictures, HelpPageColours) {
    // Black page; titles, menu names, running text, key names and the last
    // "Dismiss Help" each in their colour.
    const BYTE* p = Image(kHelpImage);
    std::set<int> used;
    bool borderBlack = true;
    for (int y = 0; y < 651; ++y)
        for (int x = 0; x < 816; ++x) {
            // Rows are 408 bytes long and start at offset 118, with two pixels per byte. The even
            // column is the high nibble.
            const BYTE b = p[118 + y * 408 + x / 2];
            const int v = (x & 1) ? (b & 15) : (b >> 4);
            used.insert(v);
            // A 4-pixel margin on every side must be index 0.
            if ((x < 4 || y < 4 || x >= 812 || y >= 647) && v != 0) borderBlack = false;
        }
    EXPECT_TRUE(borderBlack);
    EXPECT_EQ(used, (std::set<int>{0, 3, 8, 11, 13, 14, 15}));
}

// The sheet stacks eight frames of 42 rows by 38 columns, with frame f starting at stored row 42 *
// f. 8 * 42 = 336 is the sheet's height.
TEST(BuiltinPictures, PeonSheetIndices) {
    std::set<int> own = {0, 96, 128, 129, 131, 140, 160, 161, 197};
    for (int v = 98; v <= 108; ++v) own.insert(v);
    for (int v = 114; v <= 121; ++v) own.insert(v);
    for (int v = 144; v <= 155; ++v) own.insert(v);
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        std::set<int> seen;
        for (int y = 42 * f; y < 42 * f + 42; ++y)
            for (int x = 0; x < 38; ++x) {
                const int v = StoredPixel(kPeonSheet, x, y);
                seen.insert(v);
                // Each pixel must be the background index 4, a team index from 208 to 211, or one
                // of the indices in own.
                EXPECT_TRUE(v == 4 || (v >= 208 && v <= 211) || own.count(v)) << "index " << v;
            }
        // Every frame must use all four team indices and index 0.
        for (int v = 208; v <= 211; ++v) EXPECT_TRUE(seen.count(v)) << "team index " << v;
        EXPECT_TRUE(seen.count(0)) << "shadow";
        // Corners are background, so the key makes them transparent.
        EXPECT_EQ(StoredPixel(kPeonSheet, 0, 42 * f), 4);
        EXPECT_EQ(StoredPixel(kPeonSheet, 37, 42 * f + 41), 4);
    }
}

// Index 88 fills only the top row and the left column. Inside those, a ring of 196 runs along all
// four sides, and the area within it must hold more than 8 distinct indices.
TEST(BuiltinPictures, PickMarkerFrame) {
    for (int x = 0; x < 50; ++x) EXPECT_EQ(SeenPixel(kPickMarker, x, 0), 88) << x;
    for (int row = 0; row < 42; ++row) EXPECT_EQ(SeenPixel(kPickMarker, 0, row), 88) << row;
    for (int x = 1; x < 50; ++x) {
        EXPECT_EQ(SeenPixel(kPickMarker, x, 1), 196) << x;
        EXPECT_EQ(SeenPixel(kPickMarker, x, 41), 196) << x;
    }
    for (int row = 1; row < 42; ++row) {
        EXPECT_EQ(SeenPixel(kPickMarker, 1, row), 196) << row;
        EXPECT_EQ(SeenPixel(kPickMarker, 49, row), 196) << row;
    }
    std::set<int> inside;
    for (int row = 2; row <= 40; ++row)
        for (int x = 2; x <= 48; ++x) inside.insert(SeenPixel(kPickMarker, x, row));
    EXPECT_GT(inside.size(), 8u) << "a portrait, not a flat fill";
}

TEST(BuiltinPictures, SceneLeavesTeamColoursToThePeons) {
    // Editing a team colour recolours the peons, never the ground under them.
    std::set<int> used;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 256; ++x) used.insert(StoredPixel(kDefaultScene, x, y));
    // 208 to 235 and 12 to 15 are exactly the indices of TeamColourTable, which is checked below.
    for (int v = 208; v <= 235; ++v) EXPECT_FALSE(used.count(v)) << v;
    for (int v = 12; v <= 15; ++v) EXPECT_FALSE(used.count(v)) << v;
}

// Thirty-two indices: 208 through 235 in order, then 12 through 15.
TEST(BuiltinPictures, TeamColourTable) {
    const BYTE expected[32] = {208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218,
                               219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229,
                               230, 231, 232, 233, 234, 235, 12,  13,  14,  15};
    for (int i = 0; i < 32; ++i) EXPECT_EQ(TeamColourTable[i], expected[i]) << i;
}
