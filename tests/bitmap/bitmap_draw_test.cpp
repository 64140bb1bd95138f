/*
 * Checks how DrawBitmap and ResolveDrawSizes turn zero sizes into the picture's own sizes, and
 * where the drawn pixels land. ResolveDrawSizes is tested alone from a table of cases. DrawBitmap
 * draws a marked grey 50 x 42 picture into a 120 x 100 framebuffer device context. Each test then
 * reads the framebuffer back, checking both the pixels inside the drawn area and the untouched
 * ones just past its edges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bitmap/bitmap_image.h"
#include "platform/core/core.h"
#include "tests/support/bmp_fixture.h"

namespace {

using namespace bmp_test;

// A size of 0 means "take it from the picture". The expected values are listed as width, height,
// source width, source height.
struct SizeCase {
    const char* name;
    int width, height, sourceWidth, sourceHeight;
    DrawSizes expected;
};

// Trace of {0, 0, 10, 0}: the source width 10 is kept and the source height 0 becomes the
// picture's 42. The destination 0 x 0 then takes the resolved source, 10 x 42.
const SizeCase kSizeCases[] = {
    {"whole picture stretched two-fold", 100, 84, 0, 0, {100, 84, 50, 42}},
    {"whole picture shrunk", 32, 27, 0, 0, {32, 27, 50, 42}},
    {"all sizes 0: own size", 0, 0, 0, 0, {50, 42, 50, 42}},
    {"explicit source rectangle kept", 64, 64, 32, 32, {64, 64, 32, 32}},
    {"destination 0 takes the given source width", 0, 0, 10, 0, {10, 42, 10, 42}},
    {"each size resolved on its own", 7, 0, 0, 5, {7, 5, 50, 5}},
};

TEST(DrawBitmap, ZeroSizesResolveSourceFirstThenDestination) {
    TestPicture picture(MakeBmp(50, 42, 8));
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        const DrawSizes sizes = ResolveDrawSizes(picture.get(), c.width, c.height, c.sourceWidth, c.sourceHeight);
        EXPECT_EQ(sizes.width, c.expected.width);
        EXPECT_EQ(sizes.height, c.expected.height);
        EXPECT_EQ(sizes.sourceWidth, c.expected.sourceWidth);
        EXPECT_EQ(sizes.sourceHeight, c.expected.sourceHeight);
    }
}

// 50 x 42, grey table (entry i is i, i, i); the pixel index is the column,
// plus 100 in the top half as seen (stored rows 21 to 41).
std::vector<BYTE> Marked50x42() {
    std::vector<BYTE> bytes = MakeBmp(50, 42, 8);
    for (DWORD i = 0; i < 256; ++i) {
        Put32(bytes, kColorTableAt + 4 * i, 0x00010101u * i);
    }
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 50; ++x) {
            // Stored rows count from the bottom, so rows 21 to 41 are the top half on screen. For
            // example, stored row 30, column 7 holds 107.
            bytes[PixelAt(50, x, y)] = static_cast<BYTE>(x + (y >= 21 ? 100 : 0));
        }
    }
    return bytes;
}

// Fill value for the framebuffer, so that any pixel DrawBitmap did not write can be recognised.
constexpr DWORD kUntouched = 0x00DEADBE;

class DrawBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        framebuffer_.width = 120;
        framebuffer_.height = 100;
        framebuffer_.pixels.assign(120 * 100, kUntouched);
        dc_ = core::CreateFramebufferDC(&framebuffer_);
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override { core::DeleteFramebufferDC(dc_); }

    // The grey level at (x, y), top row 0.
    int Grey(int x, int y) const { return static_cast<int>(framebuffer_.pixels[y * 120 + x] & 0xFF); }
    DWORD Pixel(int x, int y) const { return framebuffer_.pixels[y * 120 + x]; }

    core::Framebuffer framebuffer_;
    HDC dc_ = nullptr;
    TestPicture picture_{Marked50x42()};
};

TEST_F(DrawBitmapTest, AllSourceSizesZeroStretchesTheWholePictureTwoFold) {
    SetStretchBltMode(dc_, HALFTONE);
    DrawBitmap(dc_, 0, 0, 100, 84, picture_.get(), 0, 0, 0, 0);
    // SetStretchBltMode returns the previous mode, so this shows that DrawBitmap left the device
    // context in COLORONCOLOR after HALFTONE was set.
    EXPECT_EQ(SetStretchBltMode(dc_, HALFTONE), COLORONCOLOR);
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x < 100; ++x) {
            // At twofold, destination column x shows source column x / 2. Destination rows 0 to 41
            // show the top half, so for example (9, 3) reads 4 + 100 = 104.
            ASSERT_EQ(Grey(x, y), x / 2 + (y < 42 ? 100 : 0)) << x << "," << y;
        }
    }
    EXPECT_EQ(Pixel(100, 0), kUntouched);
    EXPECT_EQ(Pixel(0, 84), kUntouched);
}

TEST_F(DrawBitmapTest, ShrinksTheWholePicture) {
    DrawBitmap(dc_, 0, 0, 32, 27, picture_.get(), 0, 0, 0, 0);
    // The corners of the shrunk picture show the source corners: top-left 100, top-right 49 + 100
    // = 149, bottom-left 0 and bottom-right 49.
    EXPECT_EQ(Grey(0, 0), 100);
    EXPECT_EQ(Grey(31, 0), 149);
    EXPECT_EQ(Grey(0, 26), 0);
    EXPECT_EQ(Grey(31, 26), 49);
    EXPECT_EQ(Pixel(32, 0), kUntouched);
    EXPECT_EQ(Pixel(0, 27), kUntouched);
}

TEST_F(DrawBitmapTest, AllSizesZeroDrawsAtOwnSizeAndSourceYCountsFromTheBottom) {
    DrawBitmap(dc_, 5, 5, 0, 0, picture_.get(), 0, 0, 0, 0);
    EXPECT_EQ(Grey(5, 5), 100);
    EXPECT_EQ(Grey(54, 46), 49);
    EXPECT_EQ(Pixel(55, 46), kUntouched);
    EXPECT_EQ(Pixel(54, 47), kUntouched);

    // Columns 10 to 14 of stored rows 21 to 41 (the top half), at their own size.
    DrawBitmap(dc_, 60, 0, 0, 0, picture_.get(), 10, 21, 5, 21);
    EXPECT_EQ(Grey(60, 0), 110);
    EXPECT_EQ(Grey(64, 20), 114);
    EXPECT_EQ(Pixel(65, 0), kUntouched);
    EXPECT_EQ(Pixel(60, 21), kUntouched);
}

}  // namespace
