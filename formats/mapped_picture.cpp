/*
 * Turns a decoded picture into one palette index per pixel, either by keeping its own indices or
 * by mapping its RGBA colours with MapColours, then sends every transparent pixel to one chosen
 * entry. The palette's top bytes are masked off both before mapping and before writing, and the
 * result is written through WriteIndexedPicture.
 */
#include "formats/mapped_picture.h"

#include <algorithm>
#include <iterator>

#include "formats/indexed_picture.h"

namespace {

// Colour tables may carry a reserved top byte that the mapping must not see.
std::array<std::uint32_t, 256> Colours(std::span<const std::uint32_t, 256> palette) {
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i) colours[i] = palette[i] & 0xFFFFFFu;
    return colours;
}

}  // namespace

KeptTeamColours TeamColoursOf(std::span<const std::uint32_t, 256> palette) {
    KeptTeamColours kept;
    std::copy(std::begin(kTeamEntries), std::end(kTeamEntries), kept.entries.begin());
    // Only the first four team entries are read, and each colour is masked like the table.
    for (std::size_t k = 0; k < 4; ++k) kept.loadedColours[k] = palette[kTeamEntries[k]] & 0xFFFFFFu;
    return kept;
}

std::vector<std::uint8_t> MapWholePicture(const DecodedPicture& picture, std::span<const std::uint32_t, 256> palette,
                                          const PictureMapping& mapping) {
    const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
    // Alpha is known only when the RGBA data holds exactly four bytes per pixel.
    const bool hasAlpha = picture.rgba.size() == count * 4;
    // Without a full set of indices, byIndex falls through to colour mapping.
    if (mapping.byIndex && picture.indices.size() == count) {
        std::vector<std::uint8_t> indices = picture.indices;
        if (hasAlpha) {
            for (std::size_t i = 0; i < count; ++i)
                if (picture.rgba[i * 4 + 3] < kOpaqueAlpha) indices[i] = mapping.transparentIndex;
        }
        return indices;
    }
    // With neither usable indices nor RGBA the result is empty, which the BMP writer refuses as
    // having no pixels.
    if (!hasAlpha) return {};
    const RgbaPixels pixels{picture.width, picture.height, picture.rgba};
    MappedPixels mapped = MapColours(pixels, Colours(palette), mapping.byColour);
    for (std::size_t i = 0; i < mapped.indices.size(); ++i)
        if (mapped.transparent[i]) mapped.indices[i] = mapping.transparentIndex;
    return std::move(mapped.indices);
}

Result<Bytes> WriteMappedPicture(std::string_view name, const DecodedPicture& picture,
                                 std::span<const std::uint32_t, 256> palette, const PictureMapping& mapping) {
    const std::vector<std::uint8_t> indices = MapWholePicture(picture, palette, mapping);
    // The masked colours are kept in a local so the span inside IndexedPicture stays valid through
    // the write.
    const std::array<std::uint32_t, 256> colours = Colours(palette);
    return WriteIndexedPicture(name, IndexedPicture{picture.width, picture.height, indices, colours});
}
