// A picture as the colour mapping takes it: 8-bit red, green, blue and alpha
// for each pixel, rows from the top.
#pragma once

#include <cstdint>
#include <span>

struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> bytes;  // width * height * 4: R, G, B, A

    // 0x00RRGGBB of the pixel at column x, row y from the top.
    std::uint32_t Rgb(int x, int y) const {
        const std::uint8_t* p = &bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    std::uint8_t Alpha(int x, int y) const { return bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3]; }
};

// A rectangle of pixels: columns x .. x + width - 1, rows y .. y + height - 1
// from the top.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
