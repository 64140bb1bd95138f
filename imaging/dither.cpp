/*
 * Provides the helpers both dithers share: an 8×8 Bayer matrix, computed at compile time, with
 * thresholds from 0 to 63 for ordered dithering, and the error store that Floyd–Steinberg rows
 * work through in alternating directions.
 */
#include "dither.h"

#include <algorithm>
#include <array>

namespace {

// The recursive Bayer pattern: M(2n) = [4M, 4M + 2; 4M + 3, 4M + 1].
constexpr std::array<std::array<std::uint8_t, 8>, 8> MakeBayer() {
    std::array<std::array<std::uint8_t, 8>, 8> m{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int v = 0;
            for (int bit = 0; bit < 3; ++bit) {
                const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
                // For each bit, (x, y) gives 0 for (0,0), 1 for (1,1), 2 for (1,0) and 3 for
                // (0,1), and lower bits weigh more. So (1,0) gives 32, (1,1) gives 16 and (0,1)
                // gives 48.
                const int step = xb == yb ? (xb ? 1 : 0) : (xb ? 2 : 3);
                v += step << (2 * (2 - bit));
            }
            m[std::size_t(y)][std::size_t(x)] = std::uint8_t(v);
        }
    return m;
}

constexpr auto kBayer = MakeBayer();

int Channel(std::uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

std::uint32_t Pack(int r, int g, int b) {
    return (std::uint32_t(std::clamp(r, 0, 255)) << 16) | (std::uint32_t(std::clamp(g, 0, 255)) << 8) |
           std::uint32_t(std::clamp(b, 0, 255));
}

}  // namespace

int BayerThreshold(int x, int y) { return kBayer[std::size_t(y & 7)][std::size_t(x & 7)]; }

std::uint32_t OrderedTarget(std::uint32_t rgb, int x, int y) {
    // In quarter levels: 2t + 1 - 64 is odd, so rounding never meets a half.
    const int offset = 2 * BayerThreshold(x, y) + 1 - 64;
    // Channel 100 at threshold 0 gives (400 − 63 + 2) >> 2 = 84, and at threshold 63 it gives 116.
    // Pack clamps anything outside 0..255.
    const auto shifted = [&](int shift) { return (4 * Channel(rgb, shift) + offset + 2) >> 2; };
    return Pack(shifted(16), shifted(8), shifted(0));
}

// Holds three values a column for width + 2 columns, all starting at 0.
FloydSteinbergErrors::FloydSteinbergErrors(int width) : errors_(std::size_t(width + 2) * 3, 0) {}

FloydSteinbergErrors::Row FloydSteinbergErrors::NextRow() {
    // row_ advances first, so the step given to Row and the LeftToRight that MapFloydSteinberg
    // reads after NextRow refer to the same row. A step of ±3 moves by one column of three values.
    ++row_;
    return Row(errors_.data(), LeftToRight() ? 3 : -3);
}
