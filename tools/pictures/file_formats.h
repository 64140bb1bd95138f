// Writers for the file formats the pictures and the icon are stored in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace draw {

using Bytes = std::vector<std::uint8_t>;

// A bottom-up, uncompressed BMP file image with a 40-byte info header.
// `table` holds 2^bits entries (0x00RRGGBB) for 4- and 8-bit pictures.
Bytes EncodeBmpIndexed(const Canvas& canvas, int bits, const std::uint32_t* table);
// 24-bit picture from 0x00RRGGBB values, rows from the top.
Bytes EncodeBmp24(int width, int height, const std::vector<std::uint32_t>& rgb);

// One-image 8-bit icon; pixels where `opaque` is 0 are transparent.
Bytes EncodeIco8(const Canvas& canvas, const std::vector<std::uint8_t>& opaque, const std::uint32_t* table);
// RGBA PNG, written with libpng; empty when libpng fails.
Bytes EncodePngRgba(int width, int height, const std::vector<std::uint32_t>& argb);

bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace draw
