// Whether a file image can be used by the picture record as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.h"

// Done when the bytes hold a file image that the picture record and every
// picture operation can use without touching a byte outside it: "BM", bfSize
// within the bytes, bfOffBits within bfSize, an info header of at least 40
// bytes (a multiple of 4), a width and height above 0, 1, 4, 8, 16, 24 or 32
// bits per pixel, rows of at least the padded row length, and the colour
// table and every row (as located by pixels, stride and height) within
// bfSize. Otherwise a short reason.
Result<void> CheckFileImage(std::span<const std::uint8_t> fileImage);
bool ValidateFileImage(const std::uint8_t* fileImage, std::size_t length);
