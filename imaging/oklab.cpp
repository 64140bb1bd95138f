#include "oklab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// std::bit_cast, which the page's older standard library lacks.
template <typename To, typename From>
To BitsAs(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace

namespace {

constexpr double kToLms[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                                 {0.2119034982, 0.6806995451, 0.1073969566},
                                 {0.0883024619, 0.2817188376, 0.6299787005}};
constexpr double kToLab[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                                 {1.9779984951, -2.4285922050, 0.4505937099},
                                 {0.0259040371, 0.7827717662, -0.8086757660}};

constexpr int kRootStepBits = 10;

// sRGB's transfer curve undone for each of the 256 channel values, and the
// cube root of 1 <= m <= 2 at 1025 even steps. Small, so that they stay in
// the processor's nearest cache beside the mapping's own memory.
struct Tables {
    std::array<double, 256> linear{};
    std::array<double, 256> slope{};  // of the curve at each channel value, per step of one
    std::array<double, 1025> cubeRoot{};
    std::array<double, 2048> rootScale{};  // for each biased exponent: see CubeRoot
};

const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
        for (int c = 0; c < 256; ++c) {
            const double v = c / 255.0;
            t.linear[std::size_t(c)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            t.slope[std::size_t(c)] =
                (v <= 0.04045 ? 1 / 12.92 : 2.4 / 1.055 * std::pow((v + 0.055) / 1.055, 1.4)) / 255.0;
        }
        for (std::size_t i = 0; i < t.cubeRoot.size(); ++i) t.cubeRoot[i] = std::cbrt(1.0 + double(i) / (1 << kRootStepBits));
        static constexpr double kRootOf2[3] = {1.0, 1.2599210498948732, 1.5874010519681994};
        for (int biased = 0; biased < 2048; ++biased) {
            const int e = biased - 1023, q = (e + 3072) / 3 - 1024, r = e - 3 * q;
            t.rootScale[std::size_t(biased)] = kRootOf2[r] * BitsAs<double>(std::uint64_t(q + 1023) << 52);
        }
        return t;
    }();
    return tables;
}

const std::array<double, 256>& LinearTable() { return GetTables().linear; }

// The cube root of x > 0 without the library's call, which the mapping would
// make three times for every colour it has not seen: x = m 2^(3q + r) with
// 1 <= m < 2, so the root is the table's m, interpolated (relative error
// below 3e-8), times the root of 2^r times 2^q, one exact scale for each
// exponent.
double CubeRoot(double x) {
    if (x <= 0) return 0;
    const Tables& t = GetTables();
    const std::uint64_t bits = BitsAs<std::uint64_t>(x);
    const std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    const std::size_t step = std::size_t(mantissa >> (52 - kRootStepBits));
    const double fraction = double(mantissa & ((std::uint64_t(1) << (52 - kRootStepBits)) - 1)) /
                            double(std::uint64_t(1) << (52 - kRootStepBits));
    return (t.cubeRoot[step] + (t.cubeRoot[step + 1] - t.cubeRoot[step]) * fraction) * t.rootScale[std::size_t(bits >> 52)];
}

// Rounds half away from zero, as lround does, without its call.
std::int32_t Round(double v) { return std::int32_t(v < 0 ? v - 0.5 : v + 0.5); }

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

// The same sums as above, with the scale folded into the second matrix (a
// power of two, so every product and sum is only scaled).
OkLab OkLabFromRgb(std::uint32_t rgb) {
    static constexpr double S = kOkLabScale;
    const auto& linear = LinearTable();
    const double r = linear[(rgb >> 16) & 0xFF], g = linear[(rgb >> 8) & 0xFF], b = linear[rgb & 0xFF];
    const double l = CubeRoot(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = CubeRoot(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = CubeRoot(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {Round(0.2104542553 * S * l + 0.7936177850 * S * m - 0.0040720468 * S * s),
            Round(1.9779984951 * S * l - 2.4285922050 * S * m + 0.4505937099 * S * s),
            Round(0.0259040371 * S * l + 0.7827717662 * S * m - 0.8086757660 * S * s)};
}

double OkLabDistance(const OkLabPrecise& p, const OkLabPrecise& q) {
    const double dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

namespace {

int Channel(std::uint32_t rgb, int c) { return int((rgb >> (16 - 8 * c)) & 0xFF); }

// A tighter bound than the corners give, away from black: a and b mix the
// cube roots with weights of both signs, and those roots move together
// across a small box, which bounding each term on its own ignores. From the
// low corner, each component changes by its gradient times the step, and
// over the box each partial derivative lies within the product of the
// bounds of its factors: the weights, LMS^(-2/3) / 3 (from the roots at the
// corners) and the transfer curve's slope, which grows with the channel.
// `root` holds the cube roots of LMS at the two corners. Two units of margin
// cover the rounding and the cube root's table.
void Tighten(std::uint32_t low, std::uint32_t high, const double (&root)[2][3], std::int32_t (&out)[2][3]) {
    const Tables& t = GetTables();
    double inverseSquare[2][3];  // LMS^(-2/3): least at the high corner
    for (int k = 0; k < 3; ++k) {
        inverseSquare[0][k] = 1 / (root[1][k] * root[1][k]);
        inverseSquare[1][k] = 1 / (root[0][k] * root[0][k]);
    }
    for (int i = 0; i < 3; ++i) {
        double start = 0, down = 0, up = 0;
        for (int k = 0; k < 3; ++k) start += kToLab[i][k] * root[0][k];
        for (int j = 0; j < 3; ++j) {
            const double slopeLow = t.slope[std::size_t(Channel(low, j))], slopeHigh = t.slope[std::size_t(Channel(high, j))];
            double least = 0, most = 0;
            for (int k = 0; k < 3; ++k) {
                const double w = kToLab[i][k] * kToLms[k][j] / 3;
                const double small = inverseSquare[0][k] * slopeLow, large = inverseSquare[1][k] * slopeHigh;
                least += w * (w >= 0 ? small : large);
                most += w * (w >= 0 ? large : small);
            }
            const int width = Channel(high, j) - Channel(low, j);
            down += std::min(least, 0.0) * width;
            up += std::max(most, 0.0) * width;
        }
        out[0][i] = std::max(out[0][i], std::int32_t(std::floor((start + down) * kOkLabScale)) - 2);
        out[1][i] = std::min(out[1][i], std::int32_t(std::ceil((start + up) * kOkLabScale)) + 2);
    }
}

}  // namespace

// Linear light and LMS grow with each channel, and so do their cube roots, so
// the box's corners bound them; L, a and b are sums of those with signed
// weights, bounded term by term. One unit of margin covers the rounding.
OkLabBox OkLabBoundsOf(std::uint32_t low, std::uint32_t high) {
    const auto& linear = LinearTable();
    double root[2][3];
    for (int k = 0; k < 3; ++k) {
        double sumLo = 0, sumHi = 0;
        for (int c = 0; c < 3; ++c) {
            sumLo += kToLms[k][c] * linear[std::size_t(Channel(low, c))];
            sumHi += kToLms[k][c] * linear[std::size_t(Channel(high, c))];
        }
        root[0][k] = CubeRoot(sumLo);
        root[1][k] = CubeRoot(sumHi);
    }
    std::int32_t out[2][3];
    for (int k = 0; k < 3; ++k) {
        double least = 0, most = 0;
        for (int j = 0; j < 3; ++j) {
            const double w = kToLab[k][j];
            least += w * (w >= 0 ? root[0][j] : root[1][j]);
            most += w * (w >= 0 ? root[1][j] : root[0][j]);
        }
        out[0][k] = std::int32_t(std::floor(least * kOkLabScale)) - 1;
        out[1][k] = std::int32_t(std::ceil(most * kOkLabScale)) + 1;
    }
    if (root[0][0] > 0 && root[0][1] > 0 && root[0][2] > 0) Tighten(low, high, root, out);
    return {{out[0][0], out[0][1], out[0][2]}, {out[1][0], out[1][1], out[1][2]}};
}
