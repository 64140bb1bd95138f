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
//
// Each pixel's colour waits on the one before it, so the work between them
// is kept short: the error passed ahead stays in a local, and what the row
// below receives is summed in locals and written once per column, over the
// column's own error, which this row has used by then.
class FloydSteinbergErrors {
public:
    explicit FloydSteinbergErrors(int width);

    // One row's pass, started by NextRow. Every column of the row is visited
    // once, in the row's order, by Dither or Skip; then Finish.
    class Row {
    public:
        // Column x: the colour to look up is the pixel plus the error it has
        // received, each channel kept within 0 .. 255. `choose` takes it and
        // returns a result and the colour the pixel gets (0x..RRGGBB); the
        // colour looked up minus that one is spread to the neighbours.
        // Returns the result.
        template <typename Choose>
        auto Dither(int x, std::uint32_t rgb, Choose choose) {
            std::int16_t* e = &errors_[std::size_t(x + 1) * 3];
            int target[3];
            std::uint32_t packed = 0;
            for (int c = 0; c < 3; ++c) {
                // Sixteenths to levels, rounding halves up (>> floors, also below zero).
                const int v = int((rgb >> (16 - 8 * c)) & 0xFF) + ((e[c] + carry_[c] + 8) >> 4);
                target[c] = v < 0 ? 0 : (v > 255 ? 255 : v);
                packed |= std::uint32_t(target[c]) << (16 - 8 * c);
            }
            const auto [result, colour] = choose(packed);
            for (int c = 0; c < 3; ++c) {
                const int error = target[c] - int((colour >> (16 - 8 * c)) & 0xFF);
                e[c - ahead_] = std::int16_t(behind_[c] + 3 * error);
                behind_[c] = below_[c] + 5 * error;
                below_[c] = error;
                carry_[c] = 7 * error;
            }
            return result;
        }
        // Column x neither receives nor passes on any error.
        void Skip(int x) {
            std::int16_t* e = &errors_[std::size_t(x + 1) * 3];
            for (int c = 0; c < 3; ++c) {
                e[c - ahead_] = std::int16_t(behind_[c]);
                behind_[c] = below_[c];
                below_[c] = 0;
                carry_[c] = 0;
            }
        }
        // After the row's last column, x.
        void Finish(int x) {
            std::int16_t* e = &errors_[std::size_t(x + 1) * 3];
            for (int c = 0; c < 3; ++c) e[c] = std::int16_t(behind_[c]);
        }

    private:
        friend class FloydSteinbergErrors;
        Row(std::int16_t* errors, int ahead) : errors_(errors), ahead_(ahead) {}
        std::int16_t* errors_;
        int ahead_;           // 3 or -3: one column in the row's direction
        int carry_[3] = {};   // 7/16 of the last error, for the next column
        int behind_[3] = {};  // the row below's sum for the last column, short of its 3/16
        int below_[3] = {};   // ... for the column under this one: its 1/16 so far
    };

    // Starts the next row (the first call starts row 0).
    Row NextRow();
    bool LeftToRight() const { return row_ % 2 == 0; }

private:
    int row_ = -1;
    // Three channels a column, with one spare column at each end: what this
    // row's columns receive from the row above, replaced, column by column, by
    // what the row below will receive. At most 16 times 255 either way.
    std::vector<std::int16_t> errors_;
};
