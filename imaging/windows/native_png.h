// PNG pictures through the system's own image codecs (the Windows Imaging
// Component), for the palette formats of the Windows build. Only
// native_png.cpp sees <windows.h> and <wincodec.h>; what crosses is plain.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace native_png {

struct Picture {
    std::string error;  // empty when the codec took the picture
    bool indexed = false;  // pixels are palette entries (1, 2, 4 or 8 bits)
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB, as stored in the picture
    std::vector<std::uint8_t> indices;  // width * height, rows from the top; only when asked and 8 bits
};

// The first frame of a PNG held in memory. `withPixels` also copies the
// palette indices of an 8-bit indexed picture (the check of what Encode wrote).
Picture Decode(std::span<const std::uint8_t> bytes, bool withPixels);

struct Encoded {
    std::string error;  // empty when `bytes` holds the file
    std::vector<std::uint8_t> bytes;
};

// An 8-bit indexed PNG of width * height pixels (rows from the top) with the
// given 256 colours (0xRRGGBB).
Encoded EncodeIndexed(int width, int height, std::span<const std::uint32_t, 256> palette,
                      std::span<const std::uint8_t> indices);

}  // namespace native_png
