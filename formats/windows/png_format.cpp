// Indexed PNG pictures in the Windows build, through the system's own image
// codecs (Debian's mingw-w64 has no libpng to link): the palette of one
// (read), and the swatch picture as one (write). The answers and their
// reasons are those of the libpng version.
#include <algorithm>
#include <array>
#include <string>

#include "formats/indexed_picture.h"
#include "formats/palette_formats.h"
#include "imaging/windows/native_png.h"

namespace {

// Compared with the first 8 input bytes before any decoding, so a file that is not a PNG is
// refused with its own reason.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

Result<PaletteColors> ReadPngPalette(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || !std::equal(bytes.begin(), bytes.begin() + 8, std::begin(kPngSignature))) {
        return Fail("not a PNG file");
    }
    const native_png::Picture picture = native_png::Decode(bytes, false);
    if (!picture.error.empty()) {
        return Fail("damaged PNG: " + picture.error);
    }
    if (!picture.indexed) {
        return Fail("not an indexed PNG: its pixels are colours, not palette entries");
    }
    if (picture.palette.empty()) {
        return Fail("the indexed PNG has no palette");
    }
    PaletteColors colors;
    for (const std::uint32_t rgb : picture.palette) {
        // Each packed value is unpacked with red in bits 16..23, green in 8..15 and blue in 0..7.
        colors.push_back(MakePaletteColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    return colors;
}

Result<Bytes> WritePngSwatches(const FullPalette& palette) {
    std::array<std::uint32_t, 256> colors{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Packed as red, green, blue from the top: red 255, green 128, blue 0 gives 0xFF8000.
        colors[i] = (std::uint32_t(RedOf(palette[i])) << 16) | (std::uint32_t(GreenOf(palette[i])) << 8) |
                    std::uint32_t(BlueOf(palette[i]));
    }
    // The whole picture is built in memory, row by row at y times kSwatchPictureSize plus x,
    // because EncodeIndexed takes all the pixels at once.
    std::vector<std::uint8_t> pixels(std::size_t(kSwatchPictureSize) * kSwatchPictureSize);
    for (int y = 0; y < kSwatchPictureSize; ++y) {
        for (int x = 0; x < kSwatchPictureSize; ++x) {
            pixels[std::size_t(y) * kSwatchPictureSize + std::size_t(x)] = SwatchPixel(x, y);
        }
    }
    native_png::Encoded encoded = native_png::EncodeIndexed(kSwatchPictureSize, kSwatchPictureSize, colors, pixels);
    // A non-empty error string is the only failure signal from the encoder; its text follows the
    // "PNG: " prefix as in the libpng build.
    if (!encoded.error.empty()) {
        return Fail("PNG: " + encoded.error);
    }
    return std::move(encoded.bytes);
}

Result<Bytes> WriteIndexedPng(const IndexedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.indices.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        return Fail("no pixels to write");
    }
    std::array<std::uint32_t, 256> colors{};
    // Only the 24 colour bits reach the encoder: 0xAB112233 becomes 0x112233.
    for (std::size_t i = 0; i < 256; ++i) colors[i] = picture.palette[i] & 0xFFFFFFu;
    native_png::Encoded encoded = native_png::EncodeIndexed(picture.width, picture.height, colors, picture.indices);
    if (!encoded.error.empty()) {
        return Fail("PNG: " + encoded.error);
    }
    // Moving the encoded bytes into the result avoids copying the whole file.
    return std::move(encoded.bytes);
}
