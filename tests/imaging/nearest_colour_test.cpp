// The fast nearest-entry search gives exactly what measuring every entry
// gives, ties included.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "imaging/nearest_colour.h"

namespace {

using Palette = std::array<std::uint32_t, 256>;

std::array<OkLab, 256> LabOf(const Palette& palette) {
    std::array<OkLab, 256> lab;
    for (std::size_t i = 0; i < 256; ++i) lab[i] = OkLabFromRgb(palette[i]);
    return lab;
}

// set() turns on every bit, so no entry is barred; a default EntryMask() bars them all, as the
// last test uses.
EntryMask All() { return EntryMask().set(); }

// Palettes of several kinds: spread at random; drawn from a pool of few
// colours, so most entries repeat another; and tightly clustered greys, where
// distances are nearly equal.
Palette RandomPalette(std::mt19937& rng, int kind) {
    Palette palette{};
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    std::vector<std::uint32_t> pool(8);
    for (auto& c : pool) c = any(rng);
    for (auto& entry : palette) {
        switch (kind) {
        case 0: entry = any(rng); break;
        case 1: entry = pool[rng() % pool.size()]; break;
        // Greys of level 100 to 107, with the low blue bit sometimes raised, e.g. level 103 plus
        // one gives 0x676768; only 16 colours fill 256 entries, so most entries repeat another.
        default: entry = (100 + rng() % 8) * 0x010101u + (rng() % 2); break;
        }
    }
    return palette;
}

TEST(NearestColour, GivesExactlyWhatTheExhaustiveSearchGives) {
    // A fixed seed gives the same palettes and colours on every run, so a failure can be repeated.
    std::mt19937 rng(19);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    for (int round = 0; round < 24; ++round) {
        // round % 3 cycles through the three kinds, eight rounds each.
        const Palette palette = RandomPalette(rng, round % 3);
        EntryMask allowed = All();
        // Rounds 3, 7, 11, 15, 19 and 23 bar each entry with a chance of one in three.
        if (round % 4 == 3)  // some entries barred, as team entries are
            for (int i = 0; i < 256; ++i)
                if (rng() % 3 == 0) allowed.reset(std::size_t(i));
        const auto lab = LabOf(palette);
        NearestColour nearest(palette, allowed);
        std::vector<std::uint32_t> colours;
        for (int i = 0; i < 3000; ++i) colours.push_back(any(rng));
        // Greys 0, 5, ..., 255: 52 of them.
        for (std::uint32_t v = 0; v < 256; v += 5) colours.push_back(v * 0x010101u);
        for (const std::uint32_t entry : palette) colours.push_back(entry);  // exact hits, ties among duplicates
        // Twice over: the second pass answers from memory.
        for (int pass = 0; pass < 2; ++pass)
            for (const std::uint32_t rgb : colours) {
                // The reference measures the colour against every allowed entry; Find must return
                // the identical index, so a tie broken to another equal entry fails too.
                const std::uint8_t expected = NearestEntryExhaustive(OkLabFromRgb(rgb), lab, allowed);
                ASSERT_EQ(nearest.Find(rgb), expected) << "round " << round << " colour " << std::hex << rgb;
            }
    }
}

TEST(NearestColour, TiesGoToTheLowerIndex) {
    Palette palette{};
    palette.fill(0xFFFFFF);
    palette[9] = 0x204060;
    palette[3] = 0x204060;
    palette[200] = 0x204060;
    const auto lab = LabOf(palette);
    struct Case {
        const char* what;
        std::uint32_t colour;
        std::vector<int> barred;
        int expected;
    };
    // The palette is white except entries 3, 9 and 200. With 0 and 1 barred, the white colour
    // expects 2, the lowest white entry still allowed.
    const Case cases[] = {
        {"equal colour, three equal entries", 0x204060, {}, 3},
        {"near colour, three equal entries", 0x214161, {}, 3},
        {"lowest barred", 0x204060, {3}, 9},
        {"white, many equal entries", 0xFFFFFF, {}, 0},
        {"white, first barred", 0xFFFFFF, {0, 1}, 2},
    };
    for (const Case& c : cases) {
        EntryMask allowed = All();
        for (const int i : c.barred) allowed.reset(std::size_t(i));
        NearestColour nearest(palette, allowed);
        EXPECT_EQ(nearest.Find(c.colour), c.expected) << c.what;
        EXPECT_EQ(NearestEntryExhaustive(OkLabFromRgb(c.colour), lab, allowed), c.expected) << c.what;
    }
}

TEST(NearestColour, NoEntryAllowedGivesZero) {
    Palette palette{};
    palette.fill(0x123456);
    NearestColour nearest(palette, EntryMask());
    // With no entry allowed, both searches answer 0 rather than failing.
    EXPECT_EQ(nearest.Find(0x123456), 0);
    EXPECT_EQ(NearestEntryExhaustive(OkLabFromRgb(0x123456), LabOf(palette), EntryMask()), 0);
}

}  // namespace
