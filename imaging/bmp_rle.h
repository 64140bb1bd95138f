// The run-length encodings of .bmp files, RLE8 and RLE4, decoded into one
// byte a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_reader.h"
#include "base/result.h"

namespace bmp {

enum class RleKind { kRle8, kRle4 };

// Decodes from the reader's position into `rows` rows of `width` pixels;
// stored row y (from the first the file holds) starts at firstRow + y *
// rowStep. Pixels the data skips keep what they held. A run that goes past
// the end of its row is cut there, as other readers do (ImageMagick encodes
// a row's padding as part of its last run); a run or a move past the last
// row, and data that ends before its end-of-picture mark, are refused.
Result<void> DecodeRle(ByteReader& reader, RleKind kind, std::uint64_t width, std::uint64_t rows,
                       std::uint8_t* firstRow, std::ptrdiff_t rowStep);

}  // namespace bmp
