// The selection frame's shades and the Entry label, worked out from the
// selected colour.
#include <gtest/gtest.h>

#include "palette/swatch_grid.h"
#include "pictures/picture_records.h"

namespace {

// Packs a colour as 0x00RRGGBB, red highest, with the reserved top byte zero.
DWORD Rgb(int r, int g, int b) { return static_cast<DWORD>((r << 16) | (g << 8) | b); }

// Runs CreatePictureRecords at most once in the process.
void CreateRecordsOnce() {
    static bool created = false;
    if (!created) CreatePictureRecords();
    created = true;
}

struct ShadeCase {
    DWORD selected;
    DWORD entry1, entry2, entry3, entry4;
};

TEST(FrameShades, FollowTheSelectedColour) {
    CreateRecordsOnce();
    // For (32,64,96) the shades are 9/8, 7/8, 10/8 and 6/8 of each channel; darker and brighter
    // rows expect other values.
    const ShadeCase cases[] = {
        {Rgb(0, 0, 0), Rgb(101, 101, 101), Rgb(7, 7, 7), Rgb(112, 112, 112), Rgb(6, 6, 6)},
        {Rgb(16, 3, 0), Rgb(101, 101, 101), Rgb(7, 7, 7), Rgb(112, 112, 112), Rgb(6, 6, 6)},
        {Rgb(17, 17, 17), Rgb(108, 108, 108), Rgb(14, 14, 14), Rgb(120, 120, 120), Rgb(12, 12, 12)},
        {Rgb(32, 64, 96), Rgb(36, 72, 108), Rgb(28, 56, 84), Rgb(40, 80, 120), Rgb(24, 48, 72)},
        {Rgb(128, 128, 128), Rgb(144, 144, 144), Rgb(112, 112, 112), Rgb(160, 160, 160), Rgb(96, 96, 96)},
        {Rgb(252, 0, 0), Rgb(255, 0, 0), Rgb(168, 0, 0), Rgb(255, 0, 0), Rgb(144, 0, 0)},
        {Rgb(252, 252, 252), Rgb(255, 255, 255), Rgb(168, 168, 168), Rgb(255, 255, 255), Rgb(144, 144, 144)},
    };
    // Entry 77 of SwatchImage is borrowed and its colour put back at the end, so later tests see
    // the palette unchanged.
    const int entry = 77;
    const DWORD original = GetColor(SwatchImage, entry);
    for (const ShadeCase& c : cases) {
        // The reserved byte rides along into the interior colour untouched.
        SetColor(SwatchImage, entry, c.selected | 0x5A000000u);
        // Index 0 of SelectionFrame must get the selected colour itself and indices 1 to 4 the
        // four shades.
        ComputeFrameShades(entry);
        SCOPED_TRACE(testing::Message() << std::hex << c.selected);
        EXPECT_EQ(GetColor(SelectionFrame, 0), c.selected | 0x5A000000u);
        EXPECT_EQ(GetColor(SelectionFrame, 1), c.entry1);
        EXPECT_EQ(GetColor(SelectionFrame, 2), c.entry2);
        EXPECT_EQ(GetColor(SelectionFrame, 3), c.entry3);
        EXPECT_EQ(GetColor(SelectionFrame, 4), c.entry4);
    }
    SetColor(SwatchImage, entry, original);
}

TEST(FrameShades, ScaleColorKeepsZeroAndClampsTheRest) {
    // 0 stays 0; a channel that would round to 0 becomes 1; above 255 is 255.
    EXPECT_EQ(ScaleColor(Rgb(0, 1, 255), -2), Rgb(0, 1, 191));
    EXPECT_EQ(ScaleColor(Rgb(0, 1, 255), +2), Rgb(0, 1, 255));
    // Step -1 is 7/8 with the fraction dropped: 252 to 220, 220 to 192, 9 to 7; the reserved byte
    // is gone.
    EXPECT_EQ(ScaleColor(Rgb(252, 220, 9) | 0xFF000000u, -1), Rgb(220, 192, 7));
    EXPECT_EQ(MaxChannel(Rgb(3, 200, 17) | 0xFF000000u), 200u);
}

TEST(EntryLabel, NamesTheEntryInHexAndDecimal) {
    // -1, no entry, gives an empty label; otherwise two upper-case hex digits follow 0&x and the
    // decimal is unpadded.
    EXPECT_EQ(EntryLabel(-1), "");
    EXPECT_EQ(EntryLabel(0), "Entry 0&x00 (0)");
    EXPECT_EQ(EntryLabel(10), "Entry 0&x0A (10)");
    EXPECT_EQ(EntryLabel(15), "Entry 0&x0F (15)");
    EXPECT_EQ(EntryLabel(255), "Entry 0&xFF (255)");
}

}  // namespace
