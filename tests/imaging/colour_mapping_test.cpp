// Mapping a picture of any colours to the palette: transparency, the team
// colour rule, parts of a picture, and what each dither must do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "imaging/colour_mapping.h"
#include "imaging/nearest_colour.h"
#include "imaging/team_recolour.h"
#include "pictures/builtin_pictures.h"

namespace {

using Palette = std::array<std::uint32_t, 256>;

// A picture built pixel by pixel, owning its bytes.
struct TestPicture {
    int width, height;
    std::vector<std::uint8_t> bytes;

    TestPicture(int w, int h, std::uint32_t rgb = 0, std::uint8_t alpha = 255)
        : width(w), height(h), bytes(std::size_t(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, rgb, alpha);
    }
    void Set(int x, int y, std::uint32_t rgb, std::uint8_t alpha = 255) {
        std::uint8_t* p = &bytes[(std::size_t(y) * width + x) * 4];
        p[0] = std::uint8_t(rgb >> 16), p[1] = std::uint8_t(rgb >> 8), p[2] = std::uint8_t(rgb), p[3] = alpha;
    }
    RgbaPixels View() const { return {width, height, bytes}; }
};

TestPicture RandomPicture(int w, int h, std::uint32_t seed) {
    std::mt19937 rng(seed);
    TestPicture picture(w, h);
    // Few colours, as in pixel art, and some noise.
    std::vector<std::uint32_t> colours(12);
    for (auto& c : colours) c = rng() & 0xFFFFFF;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.Set(x, y, rng() % 4 ? colours[rng() % colours.size()] : rng() & 0xFFFFFF);
    return picture;
}

Palette RandomPalette(std::uint32_t seed) {
    std::mt19937 rng(seed);
    Palette palette;
    for (auto& entry : palette) entry = rng() & 0xFFFFFF;
    return palette;
}

std::array<std::uint8_t, 32> Teams() {
    std::array<std::uint8_t, 32> teams;
    std::copy(TeamColourTable, TeamColourTable + 32, teams.begin());
    return teams;
}

TEST(ColourMapping, EveryOpaquePixelTakesItsNearestEntryWhenTeamColoursAreFree) {
    const TestPicture picture = RandomPicture(37, 23, 1);
    const Palette palette = RandomPalette(2);
    std::array<OkLab, 256> lab;
    for (std::size_t i = 0; i < 256; ++i) lab[i] = OkLabFromRgb(palette[i]);
    const MappedPixels mapped = MapColours(picture.View(), palette, {});
    ASSERT_EQ(mapped.indices.size(), std::size_t(37 * 23));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(mapped.indices[std::size_t(y) * 37 + x],
                      NearestEntryExhaustive(OkLabFromRgb(picture.View().Rgb(x, y)), lab, EntryMask().set()));
}

TEST(ColourMapping, PixelsBelowHalfAlphaAreTransparent) {
    Palette palette{};
    palette.fill(0x00FF00);
    palette[0] = 0x0000FF;
    const std::uint8_t alphas[] = {0, 1, 127, 128, 255};
    TestPicture picture(5, 1);
    for (int x = 0; x < 5; ++x) picture.Set(x, 0, 0x00FF00, alphas[x]);
    const MappedPixels mapped = MapColours(picture.View(), palette, {});
    EXPECT_EQ(mapped.transparent, (std::vector<std::uint8_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(mapped.indices, (std::vector<std::uint8_t>{0, 0, 0, 1, 1}));
}

TEST(ColourMapping, TeamColoursKeptOnlyForTheColoursGroupZeroHadAtLoading) {
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i) palette[i] = std::uint32_t(i) * 0x010101u;  // greys
    const std::uint32_t loaded[4] = {0xA40000, 0x7C0000, 0x5C0400, 0x440400};
    for (std::size_t k = 0; k < 4; ++k) palette[TeamColourTable[k]] = loaded[k];
    palette[TeamColourTable[28]] = 0xFCFC48;   // group 7 (entries 12 to 15) holds yellow
    palette[100] = 0xA00000;                   // the only ordinary red
    KeptTeamColours kept{Teams(), {loaded[0], loaded[1], loaded[2], loaded[3]}};

    struct Case {
        const char* what;
        std::uint32_t colour;
        int kept, free;
    };
    const Case cases[] = {
        {"group 0's first colour", 0xA40000, 208, 208},
        {"group 0's last colour", 0x440400, 211, 211},
        {"one step from a team colour", 0xA40001, 100, 208},
        {"yellow of group 7", 0xFCFC48, -1, 12},
        {"grey", 0x404040, 0x40, 0x40},
    };
    for (const bool edited : {false, true}) {
        // After an edit of group 0 the same pixels still take its entries,
        // and a pixel of the edited entry's new colour does not.
        Palette current = palette;
        if (edited) current[208] = 0x00FF00;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (edited ? ", entry 208 edited" : ""));
            TestPicture picture(1, 1, c.colour);
            const int keptIndex = MapColours(picture.View(), current, {Dithering::kNone, kept}).indices[0];
            if (c.kept >= 0) {
                EXPECT_EQ(keptIndex, c.kept);
            } else {
                EXPECT_FALSE(std::find(TeamColourTable, TeamColourTable + 32, keptIndex) != TeamColourTable + 32);
            }
            if (!edited) {
                EXPECT_EQ(MapColours(picture.View(), current, {}).indices[0], c.free);
            }
        }
        TestPicture green(1, 1, 0x00FF00);
        const int greenIndex = MapColours(green.View(), current, {Dithering::kNone, kept}).indices[0];
        EXPECT_NE(greenIndex, 208);
    }
    // A transparent pixel of a team colour stays transparent.
    TestPicture clear(1, 1, 0xA40000, 0);
    const MappedPixels mapped = MapColours(clear.View(), palette, {Dithering::kFloydSteinberg, kept});
    EXPECT_EQ(mapped.transparent[0], 1);
    EXPECT_EQ(mapped.indices[0], 0);
}

// No dither and the ordered dither map each pixel as the whole picture does;
// Floyd–Steinberg dithers a part as a picture of its own.
TEST(ColourMapping, APartIsMappedAsDocumented) {
    const TestPicture picture = RandomPicture(40, 30, 3);
    const Palette palette = RandomPalette(4);
    const PixelRect rect{13, 5, 20, 17};
    TestPicture crop(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) crop.Set(x, y, picture.View().Rgb(rect.x + x, rect.y + y));
    for (const Dithering dithering : {Dithering::kNone, Dithering::kOrdered, Dithering::kFloydSteinberg}) {
        SCOPED_TRACE(int(dithering));
        const MappingOptions options{dithering, {}};
        const MappedPixels whole = MapColours(picture.View(), palette, options);
        const MappedPixels part = MapColours(picture.View(), rect, palette, options);
        const MappedPixels alone = MapColours(crop.View(), palette, options);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const std::uint8_t got = part.indices[std::size_t(y) * rect.width + x];
                const std::uint8_t expected = dithering == Dithering::kFloydSteinberg
                                                  ? alone.indices[std::size_t(y) * rect.width + x]
                                                  : whole.indices[std::size_t(rect.y + y) * 40 + rect.x + x];
                ASSERT_EQ(got, expected) << x << "," << y;
            }
    }
    // A rectangle reaching past the picture is cut to it.
    const MappedPixels clipped = MapColours(picture.View(), PixelRect{30, -5, 20, 10}, palette, {});
    EXPECT_EQ(clipped.rect.x, 30);
    EXPECT_EQ(clipped.rect.y, 0);
    EXPECT_EQ(clipped.rect.width, 10);
    EXPECT_EQ(clipped.rect.height, 5);
    EXPECT_EQ(clipped.indices.size(), 50u);
}

// Two greys 32 levels apart and nothing else near: a flat grey a quarter of
// the way from the darker one shows the lighter one in about a quarter of the
// pixels, in the same count in every 8 by 8 block.
TEST(ColourMapping, OrderedDitherMixesTwoEntriesInProportion) {
    Palette palette{};
    palette.fill(0xFF00FF);
    palette[5] = 0x606060;   // 96
    palette[6] = 0x808080;   // 128
    const TestPicture picture(32, 24, 0x686868);  // 104
    const MappedPixels mapped = MapColours(picture.View(), palette, {Dithering::kOrdered, {}});
    int light = 0;
    std::vector<int> perBlock(12, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t index = mapped.indices[std::size_t(y) * 32 + x];
            ASSERT_TRUE(index == 5 || index == 6);
            if (index == 6) ++light, ++perBlock[std::size_t(y / 8 * 4 + x / 8)];
        }
    EXPECT_NEAR(light / double(32 * 24), 0.25, 1.0 / 16);
    for (const int count : perBlock) EXPECT_EQ(count, perBlock[0]);
    // The same picture again gives the same indices.
    EXPECT_EQ(MapColours(picture.View(), palette, {Dithering::kOrdered, {}}).indices, mapped.indices);
}

// Over a flat area the colours Floyd–Steinberg chooses average out to the
// area's own colour, even from the eight corners of the colour cube.
TEST(ColourMapping, FloydSteinbergErrorOfAFlatAreaAveragesNearZero) {
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = (i & 1 ? 0xFF0000u : 0) | (i & 2 ? 0x00FF00u : 0) | (i & 4 ? 0x0000FFu : 0);
    const std::uint32_t flat = 0x64963C;  // 100, 150, 60
    const TestPicture picture(96, 96, flat);
    for (const Dithering dithering : {Dithering::kNone, Dithering::kFloydSteinberg}) {
        const MappedPixels mapped = MapColours(picture.View(), palette, {dithering, {}});
        double sum[3] = {0, 0, 0};
        for (const std::uint8_t index : mapped.indices)
            for (int c = 0; c < 3; ++c)
                sum[c] += double((palette[index] >> (16 - 8 * c)) & 0xFF) - double((flat >> (16 - 8 * c)) & 0xFF);
        for (int c = 0; c < 3; ++c) {
            const double mean = sum[c] / double(mapped.indices.size());
            if (dithering == Dithering::kFloydSteinberg)
                EXPECT_LT(std::abs(mean), 3.0) << "channel " << c;
            else
                EXPECT_GT(std::abs(mean), 50.0) << "channel " << c;  // the same test fails without dither
        }
    }
}

// The second row runs right to left: with nothing carried from an exact first
// row, it comes out as the mirror of its own mirror image mapped as a first row.
TEST(ColourMapping, FloydSteinbergRunsSerpentine) {
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i) palette[i] = std::uint32_t(i / 32) * 0x242424u;  // 8 greys, 36 apart
    std::vector<std::uint32_t> row;
    for (int x = 0; x < 24; ++x) row.push_back(std::uint32_t(20 + 9 * x) * 0x010101u);
    TestPicture twoRows(24, 2, 0x000000);
    TestPicture mirrored(24, 1);
    for (int x = 0; x < 24; ++x) {
        twoRows.Set(x, 1, row[std::size_t(x)]);
        mirrored.Set(23 - x, 0, row[std::size_t(x)]);
    }
    const MappingOptions fs{Dithering::kFloydSteinberg, {}};
    const MappedPixels a = MapColours(twoRows.View(), palette, fs);
    const MappedPixels b = MapColours(mirrored.View(), palette, fs);
    std::vector<std::uint8_t> secondRow(a.indices.begin() + 24, a.indices.end());
    std::vector<std::uint8_t> reversed(b.indices.rbegin(), b.indices.rend());
    EXPECT_EQ(secondRow, reversed);
    // The ramp, mapped left to right as a first row, differs: the test can tell the directions apart.
    TestPicture forward(24, 1);
    for (int x = 0; x < 24; ++x) forward.Set(x, 0, row[std::size_t(x)]);
    EXPECT_NE(MapColours(forward.View(), palette, fs).indices, secondRow);
}

// Floyd–Steinberg as plainly as it can be written, every colour measured
// against every allowed entry: the fast mapping must give exactly this.
std::vector<std::uint8_t> PlainFloydSteinberg(const TestPicture& picture, const Palette& palette,
                                              const std::optional<KeptTeamColours>& team) {
    EntryMask allowed = EntryMask().set();
    if (team)
        for (const std::uint8_t entry : team->entries) allowed.reset(entry);
    std::array<OkLab, 256> lab;
    for (std::size_t i = 0; i < 256; ++i) lab[i] = OkLabFromRgb(palette[i]);
    const int w = picture.width;
    std::vector<std::uint8_t> indices(picture.bytes.size() / 4, 0);
    std::vector<std::array<int, 3>> current(std::size_t(w) + 2), next(std::size_t(w) + 2);
    for (int y = 0; y < picture.height; ++y) {
        current = next;
        std::fill(next.begin(), next.end(), std::array<int, 3>{});
        const int ahead = y % 2 == 0 ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = ahead > 0 ? i : w - 1 - i;
            const std::uint32_t rgb = picture.View().Rgb(x, y);
            std::uint8_t& index = indices[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (picture.View().Alpha(x, y) < kOpaqueAlpha) continue;
            if (team) {
                const auto& loaded = team->loadedColours;
                const auto kept = std::find(loaded.begin(), loaded.end(), rgb);
                if (kept != loaded.end()) {
                    index = team->entries[std::size_t(kept - loaded.begin())];
                    continue;
                }
            }
            int target[3];
            for (int c = 0; c < 3; ++c) {
                const int v = int((rgb >> (16 - 8 * c)) & 0xFF) + ((current[std::size_t(x + 1)][std::size_t(c)] + 8) >> 4);
                target[c] = std::clamp(v, 0, 255);
            }
            index = NearestEntryExhaustive(
                OkLabFromRgb(std::uint32_t(target[0] << 16 | target[1] << 8 | target[2])), lab, allowed);
            for (int c = 0; c < 3; ++c) {
                const int error = target[c] - int((palette[index] >> (16 - 8 * c)) & 0xFF);
                current[std::size_t(x + 1 + ahead)][std::size_t(c)] += 7 * error;
                next[std::size_t(x + 1 - ahead)][std::size_t(c)] += 3 * error;
                next[std::size_t(x + 1)][std::size_t(c)] += 5 * error;
                next[std::size_t(x + 1 + ahead)][std::size_t(c)] += error;
            }
        }
    }
    return indices;
}

// A smooth picture with noise, nearly every pixel its own colour, as the
// dither sees a photograph; with a few transparent and team-coloured pixels.
TEST(ColourMapping, FloydSteinbergGivesWhatThePlainDitherWithTheExhaustiveSearchGives) {
    std::mt19937 rng(5);
    TestPicture picture(97, 61);
    const std::uint32_t teamColour = 0xA40000;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const auto channel = [&](int base, int dx, int dy) {
                return std::uint32_t(std::clamp(base + dx * x + dy * y + int(rng() % 13) - 6, 0, 255));
            };
            const std::uint32_t rgb = channel(10, 2, 1) << 16 | channel(240, -1, -2) << 8 | channel(60, 1, 2);
            const int kind = int(rng() % 50);
            picture.Set(x, y, kind == 0 ? teamColour : rgb, kind == 1 ? 0 : 255);
        }
    Palette clustered = RandomPalette(7);
    for (std::size_t i = 0; i < 256; i += 2) clustered[i] = clustered[i / 4] ^ 0x010000;  // close and repeated entries
    KeptTeamColours kept{Teams(), {teamColour, 0x7C0000, 0x5C0400, 0x440400}};
    for (const Palette& palette : {RandomPalette(6), clustered})
        for (const bool keepTeams : {false, true}) {
            SCOPED_TRACE(keepTeams ? "team colours kept" : "team colours free");
            std::optional<KeptTeamColours> team;
            if (keepTeams) team = kept;
            const MappedPixels mapped = MapColours(picture.View(), palette, {Dithering::kFloydSteinberg, team});
            const std::vector<std::uint8_t> expected = PlainFloydSteinberg(picture, palette, team);
            ASSERT_EQ(mapped.indices.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(mapped.indices[i], expected[i]) << "pixel " << i % 97 << "," << i / 97;
        }
}

TEST(TeamRecolour, ReplacesGroupZerosEntriesByTheChosenGroups) {
    const auto teams = Teams();
    std::vector<std::uint8_t> indices = {208, 209, 210, 211, 0, 12, 212, 100};
    for (int group = 0; group < 8; ++group) {
        std::vector<std::uint8_t> copy = indices;
        RecolourForTeam(copy, teams, group);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(copy[k], teams[std::size_t(4 * group) + k]) << group;
        EXPECT_EQ(std::vector<std::uint8_t>(copy.begin() + 4, copy.end()),
                  std::vector<std::uint8_t>(indices.begin() + 4, indices.end()))
            << group;
    }
}

}  // namespace
