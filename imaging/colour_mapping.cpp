/*
 * Maps a rectangle of an RGBA picture to palette indices. MapColours clips the rectangle, builds a
 * NearestColour search limited to AllowedEntries and a PixelRules object for the fixed cases, then
 * picks a per-pixel pass or the Floyd–Steinberg pass by the dithering option. Every pass asks
 * FixedIndex first, so transparent and team-coloured pixels never reach the search. Transparency
 * flags are filled last from alpha alone. Both output vectors are row-major with rect.width
 * columns, counted from the clipped rectangle's top-left corner.
 */
#include "colour_mapping.h"

#include <algorithm>
#include <utility>

#include "dither.h"
#include "nearest_colour.h"

namespace {

// Clamps each edge into the picture and never lets the far edge come before the near one. For
// example, x −5 with width 10 on a picture 8 wide gives x 0 and width 5, and a negative width
// gives 0.
PixelRect Clip(const RgbaPixels& picture, PixelRect rect) {
    const int x0 = std::clamp(rect.x, 0, picture.width), y0 = std::clamp(rect.y, 0, picture.height);
    const int x1 = std::clamp(rect.x + std::max(rect.width, 0), x0, picture.width);
    const int y1 = std::clamp(rect.y + std::max(rect.height, 0), y0, picture.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// What every pixel goes through before any search: transparency, then the
// team colours' exact match.
class PixelRules {
public:
    explicit PixelRules(const MappingOptions& options) : options_(options) {}

    // The index the rules fix for the pixel, or -1 when the search decides.
    int Fixed(const RgbaPixels& picture, int x, int y, std::uint32_t rgb) const {
        return FixedIndex(options_, picture.Alpha(x, y), rgb);
    }

private:
    // The options are held by reference, so they must outlive the rules object, as they do inside
    // MapColours.
    const MappingOptions& options_;
};

void MarkTransparent(const RgbaPixels& picture, const PixelRect& rect, MappedPixels& out) {
    // Flags are indexed within the clipped rectangle, while alpha is read at the picture
    // coordinates rect.x + x and rect.y + y.
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            out.transparent[std::size_t(y) * std::size_t(rect.width) + std::size_t(x)] =
                picture.Alpha(rect.x + x, rect.y + y) < kOpaqueAlpha;
}

// No dither and the ordered dither: each pixel on its own.
template <typename TargetOf>
void MapEachPixel(const RgbaPixels& picture, const PixelRect& rect, const PixelRules& rules, NearestColour& nearest,
                  TargetOf targetOf, MappedPixels& out) {
    for (int y = 0; y < rect.height; ++y) {
        std::uint8_t* row = &out.indices[std::size_t(y) * std::size_t(rect.width)];
        for (int x = 0; x < rect.width; ++x) {
            const int px = rect.x + x, py = rect.y + y;
            const std::uint32_t rgb = picture.Rgb(px, py);
            const int fixed = rules.Fixed(picture, px, py, rgb);
            // With no dither targetOf returns the colour unchanged. With ordered dither,
            // OrderedTarget shifts it by the Bayer threshold of its picture position, so a part
            // maps the same way the whole picture would.
            row[x] = fixed >= 0 ? std::uint8_t(fixed) : nearest.Find(targetOf(rgb, px, py));
        }
    }
}

// Pixels the rules fix (transparent ones, team colours) neither receive nor
// pass on any error: a team part stays its team colour whatever its palette
// entry shows, and what lies behind a transparent pixel is not the picture's.
void MapFloydSteinberg(const RgbaPixels& picture, const PixelRect& rect, const PixelRules& rules,
                       NearestColour& nearest, std::span<const std::uint32_t, 256> palette, MappedPixels& out) {
    FloydSteinbergErrors errors(rect.width);
    // Gives the dither both the chosen index and the palette colour that index stands for.
    const auto choose = [&](std::uint32_t target) {
        const std::uint8_t index = nearest.Find(target);
        return std::pair{index, palette[index]};
    };
    for (int y = 0; y < rect.height; ++y) {
        FloydSteinbergErrors::Row dither = errors.NextRow();
        std::uint8_t* row = &out.indices[std::size_t(y) * std::size_t(rect.width)];
        // The direction of each row comes from errors; i counts the pixels visited and x is the
        // column.
        const bool forward = errors.LeftToRight();
        int x = 0;
        for (int i = 0; i < rect.width; ++i) {
            x = forward ? i : rect.width - 1 - i;
            const int px = rect.x + x, py = rect.y + y;
            const std::uint32_t rgb = picture.Rgb(px, py);
            const int fixed = rules.Fixed(picture, px, py, rgb);
            if (fixed >= 0) {
                row[x] = std::uint8_t(fixed);
                // Skip marks that this column neither takes nor passes on error.
                dither.Skip(x);
            } else {
                row[x] = dither.Dither(x, rgb, choose);
            }
        }
        // x is the last column visited: width − 1 when going right and 0 when going left.
        dither.Finish(x);
    }
}

}  // namespace

EntryMask AllowedEntries(const MappingOptions& options) {
    EntryMask allowed;
    allowed.set();
    // All 32 team entries, in every group, are taken out of the search, not only group 0.
    if (options.teamColours)
        for (const std::uint8_t entry : options.teamColours->entries) allowed.reset(entry);
    return allowed;
}

int FixedIndex(const MappingOptions& options, std::uint8_t alpha, std::uint32_t rgb) {
    // Transparency wins over a team match, so a mostly transparent pixel of a team colour still
    // gets 0.
    if (alpha < kOpaqueAlpha) return 0;
    // Only the low 24 bits of a loaded colour are compared, so its top byte does not matter.
    // Colour k maps to entries[k], for k from 0 to 3 in group 0.
    if (options.teamColours)
        for (std::size_t k = 0; k < 4; ++k)
            if (rgb == (options.teamColours->loadedColours[k] & 0xFFFFFFu)) return options.teamColours->entries[k];
    return -1;
}

MappedPixels MapColours(const RgbaPixels& picture, PixelRect rect, std::span<const std::uint32_t, 256> palette,
                        const MappingOptions& options) {
    MappedPixels out;
    out.rect = Clip(picture, rect);
    const std::size_t count = std::size_t(out.rect.width) * std::size_t(out.rect.height);
    out.indices.assign(count, 0);
    out.transparent.assign(count, 0);
    // An empty clip returns empty vectors before any search is built.
    if (count == 0) return out;

    NearestColour nearest(palette, AllowedEntries(options), count);
    const PixelRules rules(options);
    switch (options.dithering) {
    case Dithering::kNone:
        MapEachPixel(picture, out.rect, rules, nearest, [](std::uint32_t rgb, int, int) { return rgb; }, out);
        break;
    case Dithering::kOrdered:
        MapEachPixel(picture, out.rect, rules, nearest, OrderedTarget, out);
        break;
    case Dithering::kFloydSteinberg:
        MapFloydSteinberg(picture, out.rect, rules, nearest, palette, out);
        break;
    }
    // This runs after mapping because the flags depend only on alpha, and transparent pixels
    // already hold index 0 from FixedIndex.
    MarkTransparent(picture, out.rect, out);
    return out;
}

MappedPixels MapColours(const RgbaPixels& picture, std::span<const std::uint32_t, 256> palette,
                        const MappingOptions& options) {
    return MapColours(picture, PixelRect{0, 0, picture.width, picture.height}, palette, options);
}
