/*
 * Holds the out-of-line drawing primitives of Canvas and the integer helpers the pictures share.
 * Line, FillEllipse and Blit all write through Set, so any part that falls outside the canvas is
 * clipped rather than written. Hash2 gives each lattice point a fixed value; ValueNoise blends
 * four of them, FractalNoise sums several ValueNoise layers, and DitherLevel turns a 0..1023 value
 * into a step using the Bayer4 pattern.
 */
#include "canvas.h"

#include <cstdlib>

namespace draw {

// Bresenham's line with a single error term that tracks both axes, so steep and shallow lines work
// in any direction and both endpoints are drawn.
void Canvas::Line(int x0, int y0, int x1, int y1, std::uint8_t v) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, v);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::FillEllipse(int cx, int cy, int rx, int ry, std::uint8_t v) {
    if (rx <= 0 || ry <= 0) return;
    // The products are 64-bit because rx²·ry² overflows int once radii reach the hundreds.
    const std::int64_t rx2 = std::int64_t(rx) * rx, ry2 = std::int64_t(ry) * ry;
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if (std::int64_t(x) * x * ry2 + std::int64_t(y) * y * rx2 <= rx2 * ry2) Set(cx + x, cy + y, v);
}

// The default key of -1 never equals a 0..255 pixel, so the whole source is copied.
void Canvas::Blit(const Canvas& src, int dx, int dy, int key) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int v = src.At(x, y);
            if (v != key) Set(dx + x, dy + y, std::uint8_t(v));
        }
}

int Hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return int(h & 255u);
}

namespace {

// Floor division that also works for negative coordinates.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Smoothstep of t in 0..256, result 0..256.
int Smooth(int t) { return t * t * (768 - 2 * t) / 65536; }

}  // namespace

int ValueNoise(int x, int y, int cell, std::uint32_t seed) {
    const int cx = FloorDiv(x, cell), cy = FloorDiv(y, cell);
    // Fractions run 0..256 across a cell and are eased by Smooth before the bilinear blend of the
    // four corner hashes.
    const int fx = Smooth((x - cx * cell) * 256 / cell), fy = Smooth((y - cy * cell) * 256 / cell);
    const int a = Hash2(cx, cy, seed), b = Hash2(cx + 1, cy, seed);
    const int c = Hash2(cx, cy + 1, seed), d = Hash2(cx + 1, cy + 1, seed);
    const int top = a * (256 - fx) + b * fx;     // 0..65280
    const int bottom = c * (256 - fx) + d * fx;
    const int v = (top * (256 - fy) + bottom * fy) / 256;  // 0..65280
    // The blend peaks at 255·256 = 65280, which this maps onto 0..1023.
    return v * 1023 / 65280;
}

int FractalNoise(int x, int y, int cell, int octaves, std::uint32_t seed) {
    int sum = 0, weight = 0, w = 256;
    // Each octave has half the weight and half the cell size of the one before; the loop stops
    // early once cell would reach 0, and zero octaves give 0.
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum += ValueNoise(x, y, cell, seed + std::uint32_t(o) * 7919u) * w;
        weight += w;
        w /= 2;
        cell /= 2;
    }
    return weight ? sum / weight : 0;
}

int Bayer4(int x, int y) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kBayer[y & 3][x & 3];
}

int DitherLevel(int v, int levels, int x, int y) {
    if (levels <= 1) return 0;
    const int scaled = Clamp(v, 0, 1023) * (levels - 1);
    // With v=768 and three levels, scaled is 1536, so threshold 0 gives (1536+32)/1024 = 1 and
    // threshold 15 gives (1536+960+32)/1024 = 2.
    const int level = (scaled + Bayer4(x, y) * 64 + 32) / 1024;
    return Clamp(level, 0, levels - 1);
}

// Floor square root, found one bit at a time; v=10 sets bit to 4, then r becomes 4 and then 3, and
// the result is 3.
int ISqrt(std::int64_t v) {
    if (v <= 0) return 0;
    std::int64_t r = 0, bit = std::int64_t(1) << 62;
    while (bit > v) bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return int(r);
}

}  // namespace draw
