// Entering and leaving the help overlay: the window covers the screen, the
// help area and picture rectangle follow from it, the menus follow the mode,
// and leaving puts the window back; and what the help screen paints.
#include <gtest/gtest.h>

#include "app/help_overlay.h"
#include "app/window_proc.h"
#include "shell/commands.h"
#include "tests/support/bmp_fixture.h"
#include "tests/palette/editor_fixture.h"

namespace {

using palette_test::FindItem;

// Reads the flags of the top-level menu bar entry at position. While help shows, entries 0 to 2
// are grayed and entry 3 stays usable.
bool BarItemGrayed(int position) {
    return ((*core::GetMenuItems(menuBar))[position].flags & MF_GRAYED) != 0;
}

RECT WindowRect() {
    RECT rect{};
    GetWindowRect(mainWindow, &rect);
    return rect;
}

class HelpOverlay : public palette_test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Help mode is reset in both SetUp and TearDown, so a test that fails with help on cannot
        // leak it into the next one. TearDown also restores the 1920 by 1080 desktop.
        ResetHelpMode();
    }
    void TearDown() override {
        ResetHelpMode();
        core::SetDesktopSize(1920, 1080);
        EditorTest::TearDown();
    }
};

TEST_F(HelpOverlay, EnteringCoversTheScreenAndLeavingComesBack) {
    core::SetDesktopSize(1920, 1080);
    // The window is placed away from the origin, so leaving help must restore this exact
    // rectangle.
    MoveWindow(mainWindow, 200, 100, kWindowWidth, kWindowHeight, TRUE);

    ToggleHelp();
    EXPECT_EQ(helpMode, 1);
    EXPECT_EQ(FindItem(helpMenu, IDM_HELP)->text, "Dismiss &Help");
    EXPECT_TRUE(BarItemGrayed(0));
    EXPECT_TRUE(BarItemGrayed(1));
    EXPECT_TRUE(BarItemGrayed(2));
    EXPECT_FALSE(BarItemGrayed(3));
    // While help shows, the window reaches 10 pixels past each screen edge.
    EXPECT_TRUE(palette_test::SameRect(WindowRect(), RECT{-10, -10, 1930, 1110}));
    // The client area starts at (-4, 36) on the screen: its size plus 4 and
    // less 36 is the area up to the screen's bottom-right corner.
    EXPECT_EQ(helpArea.width, 1932);
    EXPECT_EQ(helpArea.height, 1032);
    // These match the HelpFit wide case. Margin 80 leaves height 1032 - 160 = 872 and width 1093,
    // and (1932 - 1093) / 2 = 419 after truncation.
    EXPECT_EQ(helpImageRect.left, 419u);
    EXPECT_EQ(helpImageRect.top, 80u);
    EXPECT_EQ(helpImageRect.width, 1093u);
    EXPECT_EQ(helpImageRect.height, 872u);

    ToggleHelp();
    EXPECT_EQ(helpMode, 0);
    EXPECT_EQ(FindItem(helpMenu, IDM_HELP)->text, "Show &Help");
    EXPECT_FALSE(BarItemGrayed(0));
    EXPECT_FALSE(BarItemGrayed(1));
    EXPECT_FALSE(BarItemGrayed(2));
    EXPECT_TRUE(palette_test::SameRect(WindowRect(), RECT{200, 100, 200 + kWindowWidth, 100 + kWindowHeight}));
}

// In both cases the help area is 12 wider and 48 lower than the desktop, as 1920 by 1080 gave 1932
// by 1032. Area height 730 keeps the narrow margin 5, and 731 takes 80.
TEST_F(HelpOverlay, TheMarginNarrowsBelowAHelpAreaOf731) {
    const struct {
        int desktopWidth, desktopHeight;
        LONG areaWidth, areaHeight;
        HelpImageRect rect;
    } cases[] = {
        {1012, 778, 1024, 730, {61, 5, 902, 720}},
        {1012, 779, 1024, 731, {154, 80, 715, 571}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktopHeight);
        core::SetDesktopSize(c.desktopWidth, c.desktopHeight);
        ToggleHelp();
        EXPECT_EQ(helpArea.width, c.areaWidth);
        EXPECT_EQ(helpArea.height, c.areaHeight);
        EXPECT_EQ(helpImageRect.left, c.rect.left);
        EXPECT_EQ(helpImageRect.top, c.rect.top);
        EXPECT_EQ(helpImageRect.width, c.rect.width);
        EXPECT_EQ(helpImageRect.height, c.rect.height);
        // Leaving help after each case lets the next one enter afresh with its own desktop size.
        ToggleHelp();
    }
}

// One colour all over: entry 1 of the table at 8 bits or less.
std::vector<BYTE> Plain(LONG width, LONG height, int bitCount, DWORD color) {
    std::vector<BYTE> bytes = bmp_test::MakeBmp(width, height, bitCount);
    // Pixel data starts after the 54-byte header and the colour table.
    const std::size_t pixels = 54 + bmp_test::TableBytes(bitCount);
    if (bitCount == 24) {
        // Each pixel is written as blue, green, red bytes from the low byte up, and at + 2 < size
        // stops before a partial triple. The loop steps over any row padding as if it were pixels.
        // The 4-wide backdrop has 12-byte rows, so it has none.
        for (std::size_t at = pixels; at + 2 < bytes.size(); at += 3) {
            bytes[at] = static_cast<BYTE>(color);
            bytes[at + 1] = static_cast<BYTE>(color >> 8);
            bytes[at + 2] = static_cast<BYTE>(color >> 16);
        }
        return bytes;
    }
    // Palette entry 1 gets the colour, and every pixel uses index 1. At 4 bits, 0x11 packs index 1
    // into both nibbles.
    bmp_test::Put32(bytes, bmp_test::kColorTableAt + 4, color);
    const BYTE ones = bitCount == 4 ? 0x11 : 0x01;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pixels), bytes.end(), ones);
    return bytes;
}

TEST(HelpPaint, BackdropThenPictureThenMarker) {
    constexpr DWORD kBackdrop = 0x102030, kHelp = 0x405060, kMarker = 0x708090, kUntouched = 0x00DEADBE;
    bmp_test::TestPicture backdrop(Plain(4, 4, 24, kBackdrop));
    bmp_test::TestPicture help(Plain(8, 6, 4, kHelp));  // rows of 4 bytes: no padding to fill
    bmp_test::TestPicture marker(Plain(50, 42, 8, kMarker));

    core::Framebuffer framebuffer;
    framebuffer.width = 300;
    framebuffer.height = 200;
    // kUntouched shows which pixels the paint never reached.
    framebuffer.pixels.assign(300 * 200, kUntouched);
    HDC dc = core::CreateFramebufferDC(&framebuffer);
    // The help area is 250 by 150. The picture rectangle is left 120, top 30, width 60, height 40.
    PaintHelpPage(dc, backdrop.get(), help.get(), marker.get(), HelpArea{250, 150}, HelpImageRect{120, 30, 60, 40});
    core::DeleteFramebufferDC(dc);
    const auto at = [&](int x, int y) { return framebuffer.pixels[y * 300 + x]; };

    // The backdrop is stretched over the whole help area. (249, 149) is its last pixel, and column
    // 250 and row 150 stay untouched.
    EXPECT_EQ(at(0, 0), kBackdrop);
    EXPECT_EQ(at(249, 149), kBackdrop);
    EXPECT_EQ(at(250, 149), kUntouched);
    EXPECT_EQ(at(249, 150), kUntouched);
    // The help picture covers x 120 to 179 and y 30 to 69, with backdrop just outside it.
    EXPECT_EQ(at(120, 30), kHelp);
    EXPECT_EQ(at(179, 69), kHelp);
    EXPECT_EQ(at(119, 30), kBackdrop);
    EXPECT_EQ(at(180, 69), kBackdrop);
    EXPECT_EQ(at(179, 70), kBackdrop);
    // The checks put the marker at (10, 10) spanning 100 by 84 pixels, twice the 50 by 42 picture,
    // with backdrop around it.
    EXPECT_EQ(at(10, 10), kMarker);
    EXPECT_EQ(at(109, 93), kMarker);
    EXPECT_EQ(at(110, 93), kBackdrop);
    EXPECT_EQ(at(109, 94), kBackdrop);
    EXPECT_EQ(at(9, 10), kBackdrop);
}

}  // namespace
