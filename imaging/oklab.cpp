#include "oklab.h"

#include <array>
#include <cmath>

namespace {

// sRGB's transfer curve, undone once for each of the 256 channel values.
std::array<double, 256> MakeLinearTable() {
    std::array<double, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        table[std::size_t(c)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return table;
}

const std::array<double, 256>& LinearTable() {
    static const std::array<double, 256> table = MakeLinearTable();
    return table;
}

}  // namespace

// The published matrices of OKLab (linear sRGB to LMS, and the cube roots of
// LMS to Lab).
OkLabPrecise OkLabPreciseFromRgb(std::uint32_t rgb) {
    const auto& linear = LinearTable();
    const double r = linear[(rgb >> 16) & 0xFF], g = linear[(rgb >> 8) & 0xFF], b = linear[rgb & 0xFF];
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

OkLab OkLabFromRgb(std::uint32_t rgb) {
    const OkLabPrecise p = OkLabPreciseFromRgb(rgb);
    return {std::int32_t(std::lround(p.L * kOkLabScale)), std::int32_t(std::lround(p.a * kOkLabScale)),
            std::int32_t(std::lround(p.b * kOkLabScale))};
}

double OkLabDistance(const OkLabPrecise& p, const OkLabPrecise& q) {
    const double dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dL * dL + da * da + db * db);
}
