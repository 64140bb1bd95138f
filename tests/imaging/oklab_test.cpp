// OKLab conversion against published values, and the fixed-point form the
// nearest-entry search measures with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "imaging/oklab.h"

namespace {

struct Reference {
    std::uint32_t rgb;
    double L, a, b;
};

// Published OKLab values of the sRGB primaries, white and black.
constexpr Reference kReferences[] = {
    {0xFFFFFF, 1.0, 0.0, 0.0},
    {0x000000, 0.0, 0.0, 0.0},
    {0xFF0000, 0.62796, 0.22486, 0.12585},
    {0x00FF00, 0.86644, -0.23389, 0.17950},
    {0x0000FF, 0.45201, -0.03246, -0.31153},
};

TEST(OkLab, MatchesPublishedValues) {
    for (const Reference& ref : kReferences) {
        SCOPED_TRACE(testing::Message() << std::hex << ref.rgb);
        const OkLabPrecise p = OkLabPreciseFromRgb(ref.rgb);
        EXPECT_NEAR(p.L, ref.L, 2e-5);
        EXPECT_NEAR(p.a, ref.a, 2e-5);
        EXPECT_NEAR(p.b, ref.b, 2e-5);
        const OkLab fixed = OkLabFromRgb(ref.rgb);
        EXPECT_NEAR(fixed.L, ref.L * kOkLabScale, 1.0);
        EXPECT_NEAR(fixed.a, ref.a * kOkLabScale, 1.0);
        EXPECT_NEAR(fixed.b, ref.b * kOkLabScale, 1.0);
    }
}

TEST(OkLab, GreysHaveNoHueAndGrowInLightness) {
    std::int32_t previous = -1;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const OkLab grey = OkLabFromRgb(v * 0x010101u);
        EXPECT_LE(std::abs(grey.a), 1) << v;
        EXPECT_LE(std::abs(grey.b), 1) << v;
        EXPECT_GT(grey.L, previous) << v;  // no two 8-bit greys share one fixed-point lightness
        previous = grey.L;
    }
}

TEST(OkLab, FixedDistanceAgreesWithPreciseOneAndFitsAtTheExtremes) {
    const std::uint32_t pairs[][2] = {{0x000000, 0xFFFFFF}, {0x0000FF, 0xFFFF00}, {0x00FF00, 0xFF00FF},
                                      {0x123456, 0x123457}, {0xFF0000, 0x00FFFF}};
    for (const auto& pair : pairs) {
        const double precise = OkLabDistance(OkLabPreciseFromRgb(pair[0]), OkLabPreciseFromRgb(pair[1]));
        const double fixed = std::sqrt(double(OkLabDistance2(OkLabFromRgb(pair[0]), OkLabFromRgb(pair[1])))) /
                             kOkLabScale;
        EXPECT_NEAR(fixed, precise, 1e-4) << std::hex << pair[0] << " " << pair[1];
    }
    EXPECT_EQ(OkLabDistance2(OkLabFromRgb(0x808080), OkLabFromRgb(0x808080)), 0u);
    // Bits 24 to 31 are not part of the colour.
    EXPECT_EQ(OkLabDistance2(OkLabFromRgb(0xFF336699), OkLabFromRgb(0x336699)), 0u);
}

}  // namespace

namespace {

// Every colour of a box converts to within the box's bounds; the nearest-entry
// search relies on it to rule entries out.
TEST(OkLab, BoundsOfAnSrgbBoxHoldEveryColourInIt) {
    const std::uint32_t boxes[][2] = {{0x000000, 0x070707}, {0xF8F8F8, 0xFFFFFF}, {0x18E000, 0x1FE707},
                                      {0x800038, 0x87073F}, {0x000000, 0xFFFFFF}, {0x3A9F12, 0x3A9F12}};
    for (const auto& box : boxes) {
        const OkLabBox bounds = OkLabBoundsOf(box[0], box[1]);
        const auto step = [](std::uint32_t lo, std::uint32_t hi) { return hi - lo > 16 ? (hi - lo) / 15 : 1; };
        for (std::uint32_t r = (box[0] >> 16) & 0xFF; r <= ((box[1] >> 16) & 0xFF); r += step(box[0] >> 16 & 0xFF, box[1] >> 16 & 0xFF))
            for (std::uint32_t g = (box[0] >> 8) & 0xFF; g <= ((box[1] >> 8) & 0xFF); ++g)
                for (std::uint32_t b = box[0] & 0xFF; b <= (box[1] & 0xFF); b += step(box[0] & 0xFF, box[1] & 0xFF)) {
                    const OkLab c = OkLabFromRgb(r << 16 | g << 8 | b);
                    ASSERT_TRUE(c.L >= bounds.low.L && c.L <= bounds.high.L && c.a >= bounds.low.a &&
                                c.a <= bounds.high.a && c.b >= bounds.low.b && c.b <= bounds.high.b)
                        << std::hex << (r << 16 | g << 8 | b);
                }
        // Tight enough to be of use: away from black, where lightness is steepest,
        // a cell of 8 levels spans little of the space.
        if (box[0] != 0 && box[1] - box[0] == 0x070707) {
            EXPECT_LT(bounds.high.L - bounds.low.L, kOkLabScale / 10);
        }
    }
}

}  // namespace
