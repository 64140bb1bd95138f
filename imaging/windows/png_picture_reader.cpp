// PNG pictures in the Windows build, through the system's own image codecs
// (Debian's mingw-w64 has no libpng to link), as the PNG palettes are read
// there. The answers and their reasons are those of the libpng version,
// except where the codec decodes differently (the README names where).
#include "imaging/png_picture_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/byte_reader.h"
#include "imaging/pixel_rows.h"
#include "imaging/windows/native_png.h"

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where IHDR's colour type lies: after the signature, the chunk's length and
// type, the width, the height and the bit depth.
constexpr std::size_t kColourTypeAt = 25;
constexpr std::uint8_t kIndexedColourType = 3;

}  // namespace

Result<DecodedPicture> ReadPngPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    if (bytes.size() < 8 || !std::equal(bytes.begin(), bytes.begin() + 8, std::begin(kPngSignature))) {
        return Fail("not a PNG file");
    }
    native_png::Pixels pixels = native_png::DecodePixels(bytes, maxPixelBytes);
    if (pixels.tooLarge) {
        return Fail("picture too large to hold (" + std::to_string(pixels.width) + " x " +
                    std::to_string(pixels.height) + ")");
    }
    if (!pixels.error.empty()) {
        return Fail("damaged PNG: " + pixels.error);
    }
    DecodedPicture picture;
    picture.width = pixels.width;
    picture.height = pixels.height;
    picture.rgba = std::move(pixels.rgba);
    picture.indices = std::move(pixels.indices);
    if (!picture.HasIndices()) {
        return picture;
    }
    // An index past the palette shows black, as the libpng version does.
    std::uint32_t lookup[256];
    std::fill(std::begin(lookup), std::end(lookup), 0xFF000000u);
    for (std::size_t i = 0; i < pixels.palette.size() && i < 256; ++i) {
        const std::uint32_t c = pixels.palette[i];
        lookup[i] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | (c & 0xFF000000u);
        picture.colorTable.push_back(c & 0xFFFFFFu);
    }
    pixel_rows::Colour(picture.indices.data(), picture.indices.size(), lookup, picture.rgba.data());
    // Some codecs (Wine's) give a greyscale picture with a tRNS value as
    // indexed; it has no colour table of its own, so it gives colours alone,
    // as with libpng.
    ByteReader header(bytes);
    std::uint8_t colourType = 0;
    if (!header.seek(kColourTypeAt) || !header.read_u8(&colourType) || colourType != kIndexedColourType) {
        picture.indices.clear();
        picture.colorTable.clear();
    }
    return picture;
}
