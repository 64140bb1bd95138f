// StretchDIBits: nearest-neighbour sampling of bottom-up pictures into the
// 32-bit framebuffer, clipping, and the cases it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/win32.h"
#include "tests/support/bmp_writer.h"

namespace {

// Canvas fills every framebuffer pixel with this value before a draw, so a pixel still holding it
// afterwards was not written.
constexpr DWORD kUntouched = 0xDEADBE;

// A bottom-up BI_RGB picture whose every pixel has a colour of its own
// (within what the bit count allows). Colour-table entries carry a non-zero
// reserved byte, which must not reach the framebuffer.
struct Picture {
    int width, height, bitCount, stride;
    std::vector<BYTE> info;
    std::vector<BYTE> bits;

    // Each stored row is padded to whole 32-bit words: 50 pixels at 4 bits give (200 + 31) / 32 =
    // 7 words, 28 bytes; at 24 bits (1200 + 31) / 32 = 38 words, 152 bytes, two more than the
    // pixels use.
    Picture(int w, int h, int bpp) : width(w), height(h), bitCount(bpp), stride(((w * bpp + 31) / 32) * 4) {
        // Only 4- and 8-bit pictures carry a colour table, of 16 or 256 entries; at 24 bits
        // colours is 0 and info ends with the header.
        const int colours = bpp <= 8 ? 1 << bpp : 0;
        // The file's headers less its first 14 bytes are what StretchDIBits takes.
        const std::vector<BYTE> file = bmp_writer::Blank(w, h, bpp);
        // The header sits at file bytes 14 to 53 and the table follows at 54, so for 8 bits this
        // keeps 40 + 1024 bytes, header and table contiguous.
        info.assign(file.begin() + 14, file.begin() + 54 + 4 * colours);
        for (int i = 0; i < colours; ++i) {
            // Stored blue, green, red, reserved: entry i is blue i, green 255 - i, red i * 3 cut
            // to a byte. Index 100 gives 0x2C9B64.
            const BYTE quad[4] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0xAA};
            std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + 4 * i, quad, 4);
        }
        bits.assign(static_cast<std::size_t>(stride) * h, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                BYTE* row = bits.data() + static_cast<std::size_t>(y) * stride;
                if (bpp == 8) {
                    // The index moves by 7 per column and 13 per row, so a sample taken one column
                    // or row off gives a different colour.
                    row[x] = static_cast<BYTE>(x * 7 + y * 13);
                } else if (bpp == 4) {
                    const BYTE index = static_cast<BYTE>((x + 3 * y) & 15);
                    // Two pixels share a byte, the even column in the high nibble; the row starts
                    // zeroed, so OR-ing each half in is enough. Pixel (3, 0) lands in the low
                    // nibble of row[1].
                    row[x / 2] |= (x % 2 == 0) ? static_cast<BYTE>(index << 4) : index;
                } else {
                    // Stored blue, green, red, so this pixel reads back as red x ^ y, green y,
                    // blue x.
                    row[3 * x] = static_cast<BYTE>(x);
                    row[3 * x + 1] = static_cast<BYTE>(y);
                    row[3 * x + 2] = static_cast<BYTE>(x ^ y);
                }
            }
        }
    }

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }

    // The colour of stored pixel (x, y), y counted from the bottom, read
    // straight from the bytes.
    DWORD Color(int x, int y) const {
        // y indexes stored rows directly, row 0 being the picture's bottom; the tests turn a
        // screen row into a stored row as height - 1 - y.
        const BYTE* row = bits.data() + static_cast<std::size_t>(y) * stride;
        if (bitCount == 24) return (DWORD{row[3 * x + 2]} << 16) | (DWORD{row[3 * x + 1]} << 8) | row[3 * x];
        const int index = bitCount == 8 ? row[x] : ((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15);
        // Built with the table's formula and a top byte of 0, so a framebuffer pixel that kept the
        // 0xAA reserved byte would not equal it.
        return (DWORD(index * 3 & 0xFF) << 16) | (DWORD(255 - index) << 8) | DWORD(index);
    }
};

// The pixels are sized before the DC is made on them, and the DC is deleted with the Canvas.
struct Canvas {
    core::Framebuffer framebuffer;
    HDC dc;
    Canvas(int width = 795, int height = 535) {
        framebuffer.width = width;
        framebuffer.height = height;
        framebuffer.pixels.assign(static_cast<std::size_t>(width) * height, kUntouched);
        dc = core::CreateFramebufferDC(&framebuffer);
    }
    ~Canvas() { core::DeleteFramebufferDC(dc); }
    // Row-major from the top: y counts down the screen, unlike Picture::Color.
    DWORD At(int x, int y) const { return framebuffer.pixels[static_cast<std::size_t>(y) * framebuffer.width + x]; }
};

// The RECTs carry left, top, width and height: right and bottom are passed as StretchDIBits' width
// and height, so {100, 20, 50, 42} is 50 by 42 pixels at (100, 20).
int Draw(Canvas& canvas, const Picture& picture, RECT dest, RECT src) {
    return StretchDIBits(canvas.dc, dest.left, dest.top, dest.right, dest.bottom, src.left, src.top, src.right,
                         src.bottom, picture.bits.data(), picture.Info(), DIB_RGB_COLORS, SRCCOPY);
}

// The top screen row shows stored row 41, the picture being bottom-up; the untouched checks sit
// one step past each edge: 150 = 100 + 50, 62 = 20 + 42.
TEST(Stretch, OneToOneCopiesThePictureUpright) {
    for (int bpp : {4, 8, 24}) {
        SCOPED_TRACE(bpp);
        const Picture picture(50, 42, bpp);
        Canvas canvas;
        EXPECT_EQ(Draw(canvas, picture, {100, 20, 50, 42}, {0, 0, 50, 42}), 42);
        for (int y = 0; y < 42; ++y) {
            for (int x = 0; x < 50; ++x) ASSERT_EQ(canvas.At(100 + x, 20 + y), picture.Color(x, 41 - y)) << x << "," << y;
        }
        EXPECT_EQ(canvas.At(99, 20), kUntouched);
        EXPECT_EQ(canvas.At(150, 20), kUntouched);
        EXPECT_EQ(canvas.At(100, 19), kUntouched);
        EXPECT_EQ(canvas.At(100, 62), kUntouched);
    }
}

TEST(Stretch, WholeNumberEnlargementsRepeatEachPixel) {
    struct Case {
        int width, height, bpp, factor;
    };
    for (const Case c : {Case{32, 32, 8, 16}, Case{50, 42, 8, 2}, Case{50, 42, 4, 2}, Case{4, 4, 24, 5}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " x" + std::to_string(c.factor));
        const Picture picture(c.width, c.height, c.bpp);
        Canvas canvas;
        Draw(canvas, picture, {10, 10, c.width * c.factor, c.height * c.factor}, {0, 0, c.width, c.height});
        for (int y = 0; y < c.height * c.factor; ++y) {
            for (int x = 0; x < c.width * c.factor; ++x) {
                // Each source pixel fills a factor-by-factor block: with factor 5 and 4 rows,
                // destination x 12 takes column 2 and y 7 takes stored row 4 - 1 - 1 = 2.
                ASSERT_EQ(canvas.At(10 + x, 10 + y), picture.Color(x / c.factor, c.height - 1 - y / c.factor))
                    << x << "," << y;
            }
        }
    }
}

TEST(Stretch, ShrinkSamplesUnderPixelCentres) {
    const Picture picture(50, 42, 8);
    Canvas canvas;
    Draw(canvas, picture, {170, 13, 32, 27}, {0, 0, 50, 42});
    // Column i samples floor((2i + 1) * 50 / 64); row j samples the stored
    // row 41 - floor((2j + 1) * 42 / 54).
    EXPECT_EQ(canvas.At(170, 13), picture.Color(0, 41));
    // Column 31 samples 63 * 50 / 64 = 49, column 15 samples 24, and row 26 samples 53 * 42 / 54 =
    // 41, stored row 0.
    EXPECT_EQ(canvas.At(201, 13), picture.Color(49, 41));
    EXPECT_EQ(canvas.At(185, 13), picture.Color(24, 41));
    EXPECT_EQ(canvas.At(170, 39), picture.Color(0, 0));
    EXPECT_EQ(canvas.At(201, 39), picture.Color(49, 0));
    for (int j = 0; j < 27; ++j) {
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(canvas.At(170 + i, 13 + j), picture.Color((2 * i + 1) * 50 / 64, 41 - (2 * j + 1) * 42 / 54));
        }
    }
    EXPECT_EQ(canvas.At(202, 13), kUntouched);
    EXPECT_EQ(canvas.At(170, 40), kUntouched);
}

// The view: a 256 by 512 picture shown through a source rectangle at every
// zoom level must agree with the picking arithmetic on every pixel.
TEST(Stretch, ViewAgreesWithPickingAtEveryZoom) {
    // Zoom z shows 256 >> z by 512 >> z source pixels in the same 256 by 512 destination, each
    // becoming a 2^z square; zoom 6 shows 4 by 8 of them.
    const Picture picture(256, 512, 8);
    for (int zoom = 0; zoom <= 6; ++zoom) {
        SCOPED_TRACE(zoom);
        const int visibleWidth = 256 >> zoom, visibleHeight = 512 >> zoom;
        // Clamped so the source rectangle stays inside the picture: both pans are 0 at zoom 0, 37
        // and 101 at zoom 1.
        const int panX = std::min(37, 256 - visibleWidth), panY = std::min(101, 512 - visibleHeight);
        Canvas canvas;
        Draw(canvas, picture, {532, 10, 256, 512}, {panX, panY, visibleWidth, visibleHeight});
        for (int y = 10; y < 522; ++y) {
            for (int x = 532; x < 788; ++x) {
                const int column = ((x - 532) >> zoom) + panX;
                // The source top counts stored rows from the bottom, so at zoom 1 screen y 10
                // shows row 356 and y 521 shows 256 - 1 - 255 + 101 = 101.
                const int row = visibleHeight - 1 - ((y - 10) >> zoom) + panY;
                ASSERT_EQ(canvas.At(x, y), picture.Color(column, row)) << x << "," << y;
            }
        }
        EXPECT_EQ(canvas.At(531, 10), kUntouched);
        EXPECT_EQ(canvas.At(788, 521), kUntouched);
        EXPECT_EQ(canvas.At(600, 522), kUntouched);
    }
}

// Scale 5 onto 160 by 160 at (-30, -30) covers the whole 100 by 80 canvas, so only the clip limits
// what is written.
TEST(Stretch, ClipsToTheClipRectangleAndTheFramebuffer) {
    const Picture picture(32, 32, 8);
    Canvas canvas(100, 80);
    core::SetDeviceClip(canvas.dc, RECT{20, 10, 60, 40});
    // Destination reaches past the framebuffer on every side.
    Draw(canvas, picture, {-30, -30, 160, 160}, {0, 0, 32, 32});
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 20 && x < 60 && y >= 10 && y < 40;
            if (inside) {
                // x 20 takes column 50 / 5 = 10 and y 10 takes stored row 31 - 8 = 23.
                ASSERT_EQ(canvas.At(x, y), picture.Color((x + 30) / 5, 31 - (y + 30) / 5)) << x << "," << y;
            } else {
                ASSERT_EQ(canvas.At(x, y), kUntouched) << x << "," << y;
            }
        }
    }
}

// At its own size an 8-bit span is read straight from the row: a clip that
// cuts into it on both sides, and a source rectangle that starts inside the
// picture, must still land every pixel in its place.
TEST(Stretch, OneToOneSpansCutByTheClipStartAtTheRightColumn) {
    const Picture picture(40, 20, 8);
    Canvas canvas(100, 80);
    core::SetDeviceClip(canvas.dc, RECT{13, 5, 41, 30});
    Draw(canvas, picture, {10, 4, 30, 12}, {7, 3, 30, 12});
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The overlap of the clip with the destination's columns 10 to 39 and rows 4 to 15:
            // columns 13 to 39, rows 5 to 15.
            const bool inside = x >= 13 && x < 40 && y >= 5 && y < 16;
            // Column 13 takes source column 10; y 4 would take stored row 14 and y 15 takes row 3.
            const int column = 7 + (x - 10), row = 3 + 11 - (y - 4);
            ASSERT_EQ(canvas.At(x, y), inside ? picture.Color(column, row) : kUntouched) << x << "," << y;
        }
    }
}

TEST(Stretch, LeavesPixelsWhoseSourceIsOutsideThePicture) {
    const Picture picture(16, 16, 8);
    Canvas canvas;
    // Columns -4..19 and rows -4..19 of a 16 by 16 picture, 1:1.
    Draw(canvas, picture, {0, 0, 24, 24}, {-4, -4, 24, 24});
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // x 0 to 3 ask for columns -4 to -1 and y 0 to 3 for rows 19 to 16, all outside the
            // picture, so those pixels keep kUntouched.
            const int column = x - 4, row = 19 - y;
            const bool inside = column >= 0 && column < 16 && row >= 0 && row < 16;
            ASSERT_EQ(canvas.At(x, y), inside ? picture.Color(column, row) : kUntouched) << x << "," << y;
        }
    }
}

TEST(Stretch, RefusesWhatItDoesNotDraw) {
    Picture picture(8, 8, 8);
    Canvas canvas;
    // Each returns 0: a negative destination width, a negative source height, a zero destination
    // width, then no device context.
    EXPECT_EQ(Draw(canvas, picture, {0, 0, -8, 8}, {0, 0, 8, 8}), 0);
    EXPECT_EQ(Draw(canvas, picture, {0, 0, 8, 8}, {0, 0, 8, -8}), 0);
    EXPECT_EQ(Draw(canvas, picture, {0, 0, 0, 8}, {0, 0, 8, 8}), 0);
    EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 8, 8, 0, 0, 8, 8, picture.bits.data(), picture.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);

    // Edited in place in info; each field is put back before the next case, so every refused draw
    // differs from a valid one in one field.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(picture.info.data());
    header->biHeight = -8;  // top-down
    EXPECT_EQ(Draw(canvas, picture, {0, 0, 8, 8}, {0, 0, 8, 8}), 0);
    header->biHeight = 8;
    header->biCompression = 1;  // run-length encoded
    EXPECT_EQ(Draw(canvas, picture, {0, 0, 8, 8}, {0, 0, 8, 8}), 0);
    header->biCompression = BI_RGB;
    header->biBitCount = 16;
    EXPECT_EQ(Draw(canvas, picture, {0, 0, 8, 8}, {0, 0, 8, 8}), 0);
    // None of the refused draws wrote a pixel.
    for (DWORD pixel : canvas.framebuffer.pixels) ASSERT_EQ(pixel, kUntouched);
}

// A new DC answers BLACKONWHITE as its previous mode, the next call returns the COLORONCOLOR just
// set, and an unknown mode or a null DC gives 0.
TEST(Stretch, StretchModeIsKeptPerDeviceContext) {
    Canvas canvas;
    EXPECT_EQ(SetStretchBltMode(canvas.dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(canvas.dc, HALFTONE), COLORONCOLOR);
    EXPECT_EQ(SetStretchBltMode(canvas.dc, 99), 0);
    EXPECT_EQ(SetStretchBltMode(nullptr, COLORONCOLOR), 0);
}

}  // namespace
