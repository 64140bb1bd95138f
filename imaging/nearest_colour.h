// The palette entry nearest to a colour: the smallest Euclidean distance in
// OKLab, ties going to the lower index.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "oklab.h"

// The entries a search may choose.
using EntryMask = std::bitset<256>;

// The definition itself: every allowed entry is measured. With no entry
// allowed the answer is 0.
std::uint8_t NearestEntryExhaustive(const OkLab& colour, std::span<const OkLab, 256> palette, const EntryMask& allowed);

// The same answer, fast: the allowed entries sorted by lightness, searched
// outward from the colour's own lightness and stopped where the difference in
// lightness alone exceeds the best distance found; and each sRGB colour's
// answer kept, since pictures repeat few colours many times.
class NearestColour {
public:
    // `palette` holds 0x00RRGGBB values.
    NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed);

    std::uint8_t Find(std::uint32_t rgb);
    std::uint8_t FindLab(const OkLab& colour);

private:
    static constexpr int kCacheBits = 16;

    // Structure of arrays, sorted by L then by index.
    std::vector<std::int32_t> L_, a_, b_;
    std::vector<std::uint8_t> index_;
    std::size_t lastPosition_ = 0;  // where the last answer sits: the next pixel is usually near it
    // Cache slot: the colour with bit 24 set (0 marks an empty slot), and its answer.
    std::vector<std::uint32_t> cacheKeys_;
    std::vector<std::uint8_t> cacheAnswers_;
};
