// Prints a digest of the colour mapping's output (indices and transparency)
// for each benchmark picture and each dither, with and without team colours,
// so that a change meant to make the mapping faster can be checked to give
// exactly the same indices: run it before and after, and compare.
#include <cstdint>
#include <cstdio>
#include <optional>

#include "imaging/colour_mapping.h"
#include "pictures/builtin_pictures.h"
#include "remap_pictures.h"

namespace {

// FNV-1a, 64 bits.
std::uint64_t Digest(const std::vector<std::uint8_t>& bytes, std::uint64_t h = 14695981039346656037ull) {
    for (const std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

int main() {
    const BenchPicture pictures[] = {DrawSpriteSheet(), DrawTileset(), DrawTrueColour(1024), DrawTrueColour(2048)};
    KeptTeamColours kept;
    for (std::size_t k = 0; k < 32; ++k) kept.entries[k] = TeamColourTable[k];
    for (std::size_t k = 0; k < 4; ++k) kept.loadedColours[k] = BenchPalette()[TeamColourTable[k]];
    const char* names[] = {"none", "ordered", "fs"};
    for (const BenchPicture& picture : pictures) {
        const RgbaPixels pixels{picture.width, picture.height, picture.rgba};
        for (const bool team : {false, true})
            for (const Dithering dithering : {Dithering::kNone, Dithering::kOrdered, Dithering::kFloydSteinberg}) {
                MappingOptions options{dithering, {}};
                if (team) options.teamColours = kept;
                const MappedPixels mapped = MapColours(pixels, BenchPalette(), options);
                std::printf("%-24s %-8s %-5s %016llx\n", picture.name.c_str(), names[int(dithering)],
                            team ? "kept" : "free",
                            (unsigned long long)Digest(mapped.transparent, Digest(mapped.indices)));
            }
    }
    return 0;
}
