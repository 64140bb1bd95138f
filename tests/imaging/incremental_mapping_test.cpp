// The kept mapping of a shown part must give, after any palette change, what
// mapping the part afresh gives: random edits of one entry (team entries,
// the entry many pixels took, a copy of another entry's colour), undo of a
// whole palette, large changes, and changes of what is asked.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/colour_mapping.h"
#include "imaging/incremental_mapping.h"
#include "pictures/builtin_pictures.h"

namespace {

using Palette = std::array<std::uint32_t, 256>;

struct Picture {
    int width, height;
    std::vector<std::uint8_t> bytes;
    RgbaPixels View() const { return {width, height, bytes}; }
};

constexpr std::uint32_t kLoadedTeam[4] = {0xA40000, 0x7C0000, 0x5C0400, 0x440400};

// Pixel art colours, noise, the palette's own colours (distance 0, ties
// between duplicate entries), group 0's colours and transparent pixels.
Picture MixedPicture(int width, int height, const Palette& palette, std::mt19937& rng) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
    std::vector<std::uint32_t> art(10);
    for (auto& c : art) c = rng() & 0xFFFFFF;
    for (std::size_t p = 0; p < std::size_t(width) * std::size_t(height); ++p) {
        std::uint32_t rgb = 0;
        switch (rng() % 5) {
        case 0: rgb = art[rng() % art.size()]; break;
        case 1: rgb = rng() & 0xFFFFFF; break;
        case 2: rgb = palette[rng() % 256]; break;
        case 3: rgb = kLoadedTeam[rng() % 4]; break;
        default: rgb = art[rng() % 3] ^ (rng() & 0x030303); break;
        }
        std::uint8_t* q = &picture.bytes[p * 4];
        q[0] = std::uint8_t(rgb >> 16), q[1] = std::uint8_t(rgb >> 8), q[2] = std::uint8_t(rgb);
        q[3] = rng() % 9 == 0 ? std::uint8_t(rng() % 128) : std::uint8_t(128 + rng() % 128);
    }
    return picture;
}

// A palette of few distinct colours, so that most searches meet ties.
Palette StartingPalette(std::mt19937& rng, bool manyDuplicates) {
    Palette palette;
    std::vector<std::uint32_t> few(12);
    for (auto& c : few) c = rng() & 0xFFFFFF;
    for (auto& entry : palette) entry = manyDuplicates ? few[rng() % few.size()] : rng() & 0xFFFFFF;
    for (std::size_t k = 0; k < 4; ++k) palette[TeamColourTable[k]] = kLoadedTeam[k];
    // The reserved byte of a colour table, which the mapping must not see.
    palette[7] |= 0x5A000000u;
    return palette;
}

// One random change of the kinds the editor makes.
void EditPalette(Palette& palette, const std::vector<Palette>& history, const Picture& picture,
                 const MappedPixels& mapped, std::mt19937& rng) {
    const std::size_t entry = rng() % 256;
    switch (rng() % 8) {
    case 0: palette[entry] = rng() & 0xFFFFFF; break;
    case 1: palette[entry] = palette[rng() % 256]; break;  // a duplicate, lower or higher
    case 2: palette[TeamColourTable[rng() % 32]] = rng() & 0xFFFFFF; break;
    case 3: {  // the entry some pixel took, moved a little or far
        const std::uint8_t taken = mapped.indices[rng() % mapped.indices.size()];
        palette[taken] = rng() % 2 ? rng() & 0xFFFFFF : palette[taken] ^ 0x040404;
        break;
    }
    case 4: {  // exactly a pixel's colour
        const std::size_t p = rng() % (picture.bytes.size() / 4);
        palette[entry] = std::uint32_t(picture.bytes[p * 4]) << 16 | std::uint32_t(picture.bytes[p * 4 + 1]) << 8 |
                         picture.bytes[p * 4 + 2];
        break;
    }
    case 5: palette = history[rng() % history.size()]; break;  // undo
    case 6: {                                                  // a spread over a run of entries
        const std::size_t first = rng() % 200, count = 2 + rng() % 50;
        for (std::size_t i = 0; i < count && first + i < 256; ++i) palette[first + i] = std::uint32_t(i * 5) * 0x010203u;
        break;
    }
    default: break;  // nothing changes
    }
}

void ExpectSameMapping(const MappedPixels& got, const MappedPixels& expected) {
    ASSERT_EQ(got.rect.x, expected.rect.x);
    ASSERT_EQ(got.rect.y, expected.rect.y);
    ASSERT_EQ(got.rect.width, expected.rect.width);
    ASSERT_EQ(got.rect.height, expected.rect.height);
    ASSERT_EQ(got.transparent, expected.transparent);
    ASSERT_EQ(got.indices, expected.indices);
}

TEST(IncrementalMapping, EveryChangeGivesWhatAFreshMappingGives) {
    std::array<std::uint8_t, 32> teams;
    std::copy(TeamColourTable, TeamColourTable + 32, teams.begin());
    const KeptTeamColours kept{teams, {kLoadedTeam[0], kLoadedTeam[1], kLoadedTeam[2], kLoadedTeam[3]}};
    const PixelRect parts[] = {{0, 0, 24, 20}, {3, 4, 15, 12}};
    int seed = 0;
    for (const Dithering dithering : {Dithering::kNone, Dithering::kOrdered, Dithering::kFloydSteinberg})
        for (const bool keepTeams : {true, false})
            for (const bool manyDuplicates : {false, true}) {
                SCOPED_TRACE(testing::Message() << "dithering " << int(dithering) << ", team colours "
                                                << (keepTeams ? "kept" : "free") << ", duplicates "
                                                << manyDuplicates);
                std::mt19937 rng(std::uint32_t(++seed));
                Palette palette = StartingPalette(rng, manyDuplicates);
                const Picture picture = MixedPicture(24, 20, palette, rng);
                MappingOptions options{dithering, {}};
                if (keepTeams) options.teamColours = kept;
                IncrementalMapping memory;
                std::vector<Palette> history{palette};
                for (int step = 0; step < 32; ++step) {
                    SCOPED_TRACE(step);
                    const PixelRect rect = parts[step < 26 ? 0 : 1];
                    const MappedPixels& got = memory.Map(picture.View(), rect, palette, options);
                    ExpectSameMapping(got, MapColours(picture.View(), rect, palette, options));
                    if (HasFatalFailure()) return;
                    EditPalette(palette, history, picture, got, rng);
                    history.push_back(palette);
                    // Now and then another request, and back.
                    if (step % 12 == 11) {
                        MappingOptions other = options;
                        other.teamColours.reset();
                        ExpectSameMapping(memory.Map(picture.View(), rect, palette, other),
                                          MapColours(picture.View(), rect, palette, other));
                    }
                }
            }
}

// A new picture in the memory of the old one gives its own mapping once the
// kept mapping has been told to forget.
TEST(IncrementalMapping, ForgetsThePictureItWasGiven) {
    std::mt19937 rng(99);
    const Palette palette = StartingPalette(rng, false);
    Picture picture = MixedPicture(16, 16, palette, rng);
    IncrementalMapping memory;
    const MappingOptions options{};
    memory.Map(picture.View(), {0, 0, 16, 16}, palette, options);
    for (std::size_t p = 0; p < picture.bytes.size(); p += 4) picture.bytes[p] ^= 0xFF, picture.bytes[p + 3] = 255;
    memory.Forget();
    ExpectSameMapping(memory.Map(picture.View(), {0, 0, 16, 16}, palette, options),
                      MapColours(picture.View(), {0, 0, 16, 16}, palette, options));
}

}  // namespace
