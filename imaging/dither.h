// The two dithers of the colour mapping. Both work on 8-bit sRGB channel
// values as stored (gamma-encoded, not linear light), so the colour they ask
// the nearest-entry search for is again an 8-bit sRGB colour, which the
// search's per-colour memory can answer; and both use integers only, so the
// same picture always gives the same indices.
#pragma once

#include <cstdint>
#include <vector>

// The 8 by 8 Bayer threshold of picture column x, row y: 0 .. 63.
int BayerThreshold(int x, int y);

// Ordered dither: the colour to look up for pixel (x, y), in picture
// coordinates so that any part of a picture is dithered as the whole is. The
// threshold moves all three channels together by -15.75 .. +15.75 levels in
// 64 even steps averaging zero.
std::uint32_t OrderedTarget(std::uint32_t rgb, int x, int y);

// Floyd–Steinberg error diffusion in serpentine order: even rows (counted from
// the first row dithered) run left to right, odd rows right to left, and each
// pixel's error goes 7/16 ahead, 3/16 behind below, 5/16 below and 1/16 ahead
// below. Errors are kept in sixteenths of an 8-bit sRGB level.
class FloydSteinbergErrors {
public:
    explicit FloydSteinbergErrors(int width);

    // Moves to the next row (the first call starts row 0).
    void NextRow();
    bool LeftToRight() const { return row_ % 2 == 0; }

    // The colour to look up for column x of the current row: the pixel plus
    // the error it has received, each channel kept within 0 .. 255.
    // (Here, inline, as both run for every pixel.)
    std::uint32_t Target(int x, std::uint32_t rgb) const {
        const std::int32_t* e = &current_[std::size_t(x + 1) * 3];
        std::uint32_t target = 0;
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            // Sixteenths to levels, rounding halves up (>> floors, also below zero).
            const int v = int((rgb >> shift) & 0xFF) + ((e[c] + 8) >> 4);
            target |= std::uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
        }
        return target;
    }
    // Spreads target minus chosen, channel by channel, to the neighbours.
    void Spread(int x, std::uint32_t target, std::uint32_t chosen) {
        const int ahead = LeftToRight() ? 3 : -3;
        std::int32_t* here = &current_[std::size_t(x + 1) * 3];
        std::int32_t* below = &next_[std::size_t(x + 1) * 3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const std::int32_t error = std::int32_t((target >> shift) & 0xFF) - std::int32_t((chosen >> shift) & 0xFF);
            here[ahead + c] += 7 * error;
            below[-ahead + c] += 3 * error;
            below[c] += 5 * error;
            below[ahead + c] += error;
        }
    }

private:
    int width_;
    int row_ = -1;
    // Three channels a column with one spare column at each end, for this row and the next.
    std::vector<std::int32_t> current_, next_;
};
