// OKLab, the perceptual colour space in which the colour mapping measures how
// far a colour is from a palette entry.
#pragma once

#include <cstdint>

// OKLab in fixed point: L, a and b times kOkLabScale, rounded. Every distance
// the mapping compares is computed from these integers, so any two searches
// (the fast one and the exhaustive one) see exactly the same distances.
struct OkLab {
    std::int32_t L = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// 2^15: a step is about 3e-5, far finer than the step between two 8-bit sRGB
// colours, and a squared distance between two sRGB colours stays below 2^32.
inline constexpr std::int32_t kOkLabScale = 1 << 15;

// OKLab in floating point, for reporting errors and for the reference values.
struct OkLabPrecise {
    double L = 0;
    double a = 0;
    double b = 0;
};

// `rgb` is 0x00RRGGBB, 8-bit sRGB; bits 24 to 31 are ignored.
OkLabPrecise OkLabPreciseFromRgb(std::uint32_t rgb);
OkLab OkLabFromRgb(std::uint32_t rgb);

// Fixed-point bounds of every colour of an sRGB box (each channel from its
// value in `low` to its value in `high`, 0x00RRGGBB): OkLabFromRgb of any
// colour in the box lies within them.
struct OkLabBox {
    OkLab low, high;
};
OkLabBox OkLabBoundsOf(std::uint32_t low, std::uint32_t high);

// The squared Euclidean distance of two fixed-point colours. Both lie in the
// sRGB gamut, where no component differs by more than kOkLabScale, so the sum
// of three squares fits.
inline std::uint32_t OkLabDistance2(const OkLab& p, const OkLab& q) {
    const std::int32_t dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return std::uint32_t(dL * dL) + std::uint32_t(da * da) + std::uint32_t(db * db);
}

// The Euclidean distance in OKLab units (white is L = 1).
double OkLabDistance(const OkLabPrecise& p, const OkLabPrecise& q);
