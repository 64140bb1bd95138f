// .bmp files of every depth the format has (1, 4, 8, 16, 24 and 32 bits),
// uncompressed, with bit fields or run-length encoded, as decoded pictures.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "imaging/decoded_picture.h"

// Pictures with a colour table (1, 4 and 8 bits) also give their indices.
// The fourth byte of a 16- or 32-bit pixel is alpha only when the header
// gives an alpha mask; without one the picture is opaque. Pictures whose
// pixels (colours and indices) would take more than `maxPixelBytes` are
// refused before anything is allocated for them.
Result<DecodedPicture> ReadBmpPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes);
