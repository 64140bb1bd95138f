// A picture of any colours shown in the palette's 256: each pixel becomes the
// index of the entry nearest to its colour (nearest_colour.h), optionally
// dithered (dither.h), with the team colours kept apart. Pure functions over
// pixels: the caller owns the picture, the palette and the result.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rgba_pixels.h"

enum class Dithering { kNone, kOrdered, kFloydSteinberg };

// Team colours kept: only pixels of exactly one of `loadedColours` (the
// colours of team group 0's entries when the picture was loaded) take a team
// entry, that colour's entry of group 0; every other pixel maps to the
// nearest entry outside all eight groups.
struct KeptTeamColours {
    std::array<std::uint8_t, 32> entries{};  // eight groups of four entries, group 0 first
    std::array<std::uint32_t, 4> loadedColours{};
};

struct MappingOptions {
    Dithering dithering = Dithering::kNone;
    std::optional<KeptTeamColours> teamColours;  // empty: all 256 entries compete
};

// Pixels whose alpha is below half are transparent: they get index 0 and a 1
// in `transparent`, so the caller shows what lies behind the picture there.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

struct MappedPixels {
    PixelRect rect;                     // the part of the picture mapped
    std::vector<std::uint8_t> indices;  // rect.width * rect.height, rows from the top
    std::vector<std::uint8_t> transparent;
};

// The entries a search may choose: all but the eight team groups when the
// team colours are kept.
std::bitset<256> AllowedEntries(const MappingOptions& options);
// The index the rules fix for a pixel before any search (a transparent pixel
// 0, a kept team colour its entry of group 0), or -1 when the search decides.
int FixedIndex(const MappingOptions& options, std::uint8_t alpha, std::uint32_t rgb);

// Maps the part `rect` of the picture (clipped to it). No dither and the
// ordered dither give every pixel the index the whole picture's mapping gives
// it. Floyd–Steinberg dithers the part on its own, as if it were the whole
// picture: its top-left pixel receives no error, and its first row runs left
// to right.
MappedPixels MapColours(const RgbaPixels& picture, PixelRect rect, std::span<const std::uint32_t, 256> palette,
                        const MappingOptions& options);
MappedPixels MapColours(const RgbaPixels& picture, std::span<const std::uint32_t, 256> palette,
                        const MappingOptions& options);
