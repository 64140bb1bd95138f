/*
 * Chooses a reader from the first bytes ("BM" for .bmp, the 8-byte signature for PNG) and passes
 * on its result or its error. When a read succeeds and alpha is 0 at every pixel, all alpha is set
 * to 255.
 */
#include "imaging/decoded_picture.h"

#include <algorithm>

#include "imaging/bmp_picture_reader.h"
#include "imaging/png_picture_reader.h"

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Alpha 0 everywhere says the writer left the byte unused, not that the
// picture is invisible.
void MakeOpaqueIfAllTransparent(DecodedPicture& picture) {
    // There are two passes. The first returns at any nonzero alpha, so a picture with even one
    // visible pixel keeps its alpha unchanged; an empty rgba has nothing to change.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        if (picture.rgba[i] != 0) {
            return;
        }
    }
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 255;
    }
}

}  // namespace

PictureKind DetectPictureKind(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return PictureKind::kBmp;
    }
    if (bytes.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature),
                                                           bytes.begin())) {
        return PictureKind::kPng;
    }
    return PictureKind::kUnknown;
}

Result<DecodedPicture> ReadPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    // An unknown kind leaves this error in place, so it fails the same way a broken file does.
    Result<DecodedPicture> read = Fail("not a picture the readers take");
    switch (DetectPictureKind(bytes)) {
    case PictureKind::kBmp:
        read = ReadBmpPicture(bytes, maxPixelBytes);
        break;
    case PictureKind::kPng:
        read = ReadPngPicture(bytes, maxPixelBytes);
        break;
    case PictureKind::kUnknown:
        break;
    }
    if (read) {
        // This runs on both readers' output, so neither reader needs its own rule for all-zero
        // alpha.
        MakeOpaqueIfAllTransparent(*read);
    }
    return read;
}
