// A picture of any colours as a game-ready 8-bit file: the whole picture
// mapped to a palette's 256 entries, in team group 0, with its transparent
// pixels on one entry. Save Mapped Picture and `k2pal-convert remap` both
// come here, so the two write the same bytes for the same choices.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/whole_file.h"
#include "imaging/team_recolour.h"
#include "imaging/colour_mapping.h"
#include "imaging/decoded_picture.h"

// Team colours kept, as the palette gives them now: the picture's team parts
// are the pixels of group 0's four colours in `palette`.
KeptTeamColours TeamColoursOf(std::span<const std::uint32_t, 256> palette);

struct PictureMapping {
    bool byIndex = false;     // the picture's own indices as they are (it must have them)
    MappingOptions byColour;  // otherwise each pixel the nearest entry, so
    std::uint8_t transparentIndex = 0;  // the entry of pixels whose alpha is below half
};

// Every pixel of the picture as an index, rows from the top.
std::vector<std::uint8_t> MapWholePicture(const DecodedPicture& picture, std::span<const std::uint32_t, 256> palette,
                                          const PictureMapping& mapping);

// The mapped picture as an indexed PNG when `name` ends in ".png", an 8-bit
// BMP otherwise, with `palette` as its colour table.
Result<Bytes> WriteMappedPicture(std::string_view name, const DecodedPicture& picture,
                                 std::span<const std::uint32_t, 256> palette, const PictureMapping& mapping);
