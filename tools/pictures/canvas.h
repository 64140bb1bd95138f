// Pixel canvases and the small integer helpers every picture is drawn with.
// Everything here is integer arithmetic so that the pictures come out
// byte-identical on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace draw {

// An indexed picture, rows counted from the top as seen.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, std::uint8_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t& Ref(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    void Set(int x, int y, std::uint8_t v) {
        if (Inside(x, y)) Ref(x, y) = v;
    }
    void FillRect(int x, int y, int w, int h, std::uint8_t v) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, v);
    }
    void HLine(int x0, int x1, int y, std::uint8_t v) {
        for (int i = x0; i <= x1; ++i) Set(i, y, v);
    }
    void VLine(int x, int y0, int y1, std::uint8_t v) {
        for (int j = y0; j <= y1; ++j) Set(x, j, v);
    }
    void Line(int x0, int y0, int x1, int y1, std::uint8_t v);
    void FillEllipse(int cx, int cy, int rx, int ry, std::uint8_t v);
    void Blit(const Canvas& src, int dx, int dy, int key = -1);
};

// Small fixed-seed generator (xorshift32): the art's only source of variety.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint32_t(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    std::uint32_t state_;
};

// Hash of a lattice point, 0..255.
int Hash2(int x, int y, std::uint32_t seed);

// Smooth value noise, 0..1023, with lattice spacing `cell` pixels.
int ValueNoise(int x, int y, int cell, std::uint32_t seed);

// Sum of octaves of value noise, 0..1023.
int FractalNoise(int x, int y, int cell, int octaves, std::uint32_t seed);

// 4x4 ordered-dither threshold, 0..15.
int Bayer4(int x, int y);

// Picks one of `levels` steps for value v (0..1023) with ordered dithering.
int DitherLevel(int v, int levels, int x, int y);

int ISqrt(std::int64_t v);

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace draw
