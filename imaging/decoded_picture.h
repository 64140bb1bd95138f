// A picture from outside the program as every picture reader gives it: its
// colours, 8 bits a channel with alpha, and, for a picture that has a colour
// table of at most 256 entries, its indices too, so that it can be shown by
// index as well as by colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

enum class PictureKind {
    kUnknown,  // starts as no picture the readers take
    kBmp,      // "BM"
    kPng,      // the PNG signature
};

struct DecodedPicture {
    int width = 0;   // at least 1
    int height = 0;  // at least 1
    // width * height * 4 bytes: red, green, blue, alpha; rows from the top.
    // A picture whose alpha is 0 everywhere comes out opaque.
    std::vector<std::uint8_t> rgba;
    // Only for a picture with a colour table of at most 256 entries: one
    // index a pixel, rows from the top, and the table (0x00RRGGBB). Both
    // empty for every other picture.
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> colorTable;

    bool HasIndices() const { return !indices.empty(); }
};

// The kind of picture the bytes start as; the name of the file plays no part.
PictureKind DetectPictureKind(std::span<const std::uint8_t> bytes);

// Reads a picture of any kind the readers take. A kind it does not take is
// refused with a reason as any broken file is; the caller tells them apart
// with DetectPictureKind. Pictures whose pixels would take more than
// `maxPixelBytes` are refused before anything is allocated for them.
Result<DecodedPicture> ReadPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes);
