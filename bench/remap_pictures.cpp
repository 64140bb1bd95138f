/*
 * Draws the benchmark pictures into RGBA buffers with the project's drawing code. The sprite sheet
 * averages each worker drawing down from twice the size, the tileset re-tints two scenes, and the
 * true-colour picture enlarges the tileset bilinearly under varying light. Blank makes a zeroed
 * buffer and Put writes one opaque pixel. Each drawer writes every pixel of its picture, so every
 * pixel ends opaque. DrawTrueColour draws the tileset again on each call.
 */
#include "remap_pictures.h"

#include <algorithm>

#include "pictures/builtin_pictures.h"
#include "tools/pictures/art.h"
#include "tools/pictures/palettes.h"

namespace {

void Put(BenchPicture& picture, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = &picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4];
    p[0] = std::uint8_t(rgb >> 16), p[1] = std::uint8_t(rgb >> 8), p[2] = std::uint8_t(rgb), p[3] = 255;
}

BenchPicture Blank(const char* name, int width, int height) {
    return {name, width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
}

// c is 0 for red, 1 for green and 2 for blue: Channel(0x123456, 1) is 0x34.
int Channel(std::uint32_t rgb, int c) { return int((rgb >> (16 - 8 * c)) & 0xFF); }

}  // namespace

const std::array<std::uint32_t, 256>& BenchPalette() { return draw::kDefaultPalette; }

BenchPicture DrawSpriteSheet() {
    constexpr int kCellW = 38, kCellH = 42, kBackground = 4;
    const draw::ColourTable& colours = draw::kDefaultPalette;
    BenchPicture sheet = Blank("sprite sheet", 8 * kCellW, 8 * kCellH);
    for (int team = 0; team < 8; ++team)
        for (int turn = 0; turn < 8; ++turn) {
            draw::Canvas big(2 * kCellW, 2 * kCellH, kBackground);
            draw::DrawPeon(big, kCellW, 2 * kCellH - 10, turn * 45, 40, &TeamColourTable[4 * team]);
            // The four pixels of each 2 by 2 block averaged; the background is a magenta key.
            for (int y = 0; y < kCellH; ++y)
                for (int x = 0; x < kCellW; ++x) {
                    int sum[3] = {0, 0, 0};
                    for (int k = 0; k < 4; ++k) {
                        // k picks the pixel of the block: k & 1 is the column and k >> 1 the row,
                        // so k of 0 to 3 gives (0,0), (1,0), (0,1), (1,1).
                        const int index = big.At(2 * x + (k & 1), 2 * y + (k >> 1));
                        const std::uint32_t rgb = index == kBackground ? 0xFF00FFu : colours[std::size_t(index)];
                        for (int c = 0; c < 3; ++c) sum[c] += Channel(rgb, c);
                    }
                    // Adding 2 before dividing by 4 rounds to the nearest value: a sum of 510
                    // gives 128.
                    Put(sheet, turn * kCellW + x, team * kCellH + y,
                        std::uint32_t((sum[0] + 2) / 4) << 16 | std::uint32_t((sum[1] + 2) / 4) << 8 |
                            std::uint32_t((sum[2] + 2) / 4));
                }
        }
    return sheet;
}

BenchPicture DrawTileset() {
    const draw::Canvas scenes[2] = {draw::DrawDefaultScene(), draw::DrawHumanSample()};
    const draw::ColourTable tables[2] = {draw::SceneTable(), draw::HumanSampleTable()};
    BenchPicture tiles = Blank("tileset", 512, 512);
    for (int s = 0; s < 2; ++s)
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 256; ++x) {
                // Warmer and a little lighter than the palette: art made for another game.
                const std::uint32_t rgb = tables[s][scenes[s].At(x, y)];
                // Only red needs the clamp: green reaches at most 255 * 15 / 16 + 8 = 247, and
                // blue 255 * 7 / 8 + 3 = 226.
                const int r = std::min(255, Channel(rgb, 0) * 17 / 16 + 6), g = Channel(rgb, 1) * 15 / 16 + 8,
                          b = Channel(rgb, 2) * 7 / 8 + 3;
                Put(tiles, 256 * s + x, y, std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b));
            }
    return tiles;
}

BenchPicture DrawTrueColour(int size) {
    const BenchPicture tiles = DrawTileset();
    BenchPicture picture = Blank("", size, size);
    picture.name = "true colour " + std::to_string(size);
    // Reads are clamped to the last row and column, so x0 + 1 at the right edge reads column 511
    // again.
    const auto at = [&](int x, int y, int c) {
        return int(tiles.rgba[(std::size_t(std::min(y, 511)) * 512 + std::size_t(std::min(x, 511))) * 4 + std::size_t(c)]);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Bilinear enlargement in 1/256 pixel steps, then light from 0.75 to 1.25.
            const int sx = x * 511 * 256 / (size - 1), sy = y * 511 * 256 / (size - 1);
            const int x0 = sx >> 8, y0 = sy >> 8, fx = sx & 255, fy = sy & 255;
            const int light = 768 + draw::FractalNoise(x, y, size / 4, 3, 7) / 2;  // 1/1024
            std::uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                const int top = at(x0, y0, c) * (256 - fx) + at(x0 + 1, y0, c) * fx;
                const int bottom = at(x0, y0 + 1, c) * (256 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                // Each pair of weights sums to 256, so the product of the two blends is divided by
                // 65536.
                const int value = (top * (256 - fy) + bottom * fy) / 65536;
                // light is in 1/1024, so 1024 keeps a value unchanged, and light above 1024 can
                // pass 255: 240 * 1280 / 1024 = 300 is clamped to 255.
                rgb |= std::uint32_t(std::clamp(value * light / 1024, 0, 255)) << (16 - 8 * c);
            }
            Put(picture, x, y, rgb);
        }
    return picture;
}
