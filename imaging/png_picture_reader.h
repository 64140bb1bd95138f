// PNG files of every colour type and depth as decoded pictures: through
// libpng, and in the Windows build through the system's image codecs.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "imaging/decoded_picture.h"

// Channels of 16 bits come out rounded to 8 (v * 255 / 65535, to the
// nearest); greyscale as equal red, green and blue; a tRNS colour as alpha 0.
// Indexed pictures give their indices and their palette too. No gamma or
// colour profile is applied: the values stand as stored. Pictures whose
// pixels (colours and indices) would take more than `maxPixelBytes` are
// refused before anything is allocated for them.
Result<DecodedPicture> ReadPngPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes);
