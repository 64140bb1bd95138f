// PNG pictures through the system's own image codecs (the Windows Imaging
// Component), for the palette formats and the picture reader of the Windows
// build. Only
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

// Every pixel of a picture, as the picture reader needs them.
struct Pixels {
    std::string error;      // empty when the codec took the picture
    bool tooLarge = false;  // refused for its size, before its pixels were copied
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;      // 8 bits a channel, rows from the top
    std::vector<std::uint8_t> indices;   // one a pixel; only for an indexed picture
    std::vector<std::uint32_t> palette;  // 0xAARRGGBB as the codec gives it (alpha from tRNS)
};

// The first frame of a PNG, converted by the codec to 8-bit RGBA; an indexed
// one gives its indices and palette instead, and the colours are left to the
// caller. Refused when its pixels (colours and indices) would take more
// than `maxPixelBytes`.
Pixels DecodePixels(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes);

struct Encoded {
    std::string error;  // empty when `bytes` holds the file
    std::vector<std::uint8_t> bytes;
};

// An 8-bit indexed PNG of width * height pixels (rows from the top) with the
// given 256 colours (0xRRGGBB).
Encoded EncodeIndexed(int width, int height, std::span<const std::uint32_t, 256> palette,
                      std::span<const std::uint8_t> indices);

}  // namespace native_png
