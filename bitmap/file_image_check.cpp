#include "bitmap/file_image_check.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr WORD kBmSignature = 0x4D42;  // "BM" read little-endian

// Header fields are read byte-wise: a file image need not be aligned.
WORD ReadWord(const BYTE* image, std::size_t offset) {
    return static_cast<WORD>(image[offset] | (image[offset + 1] << 8));
}

DWORD ReadDword(const BYTE* image, std::size_t offset) {
    return static_cast<DWORD>(image[offset]) | (static_cast<DWORD>(image[offset + 1]) << 8) |
           (static_cast<DWORD>(image[offset + 2]) << 16) | (static_cast<DWORD>(image[offset + 3]) << 24);
}

bool IsSupportedBitCount(DWORD bitCount) {
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

}  // namespace

const char* FileImageFault(const BYTE* fileImage, DWORD length) {
    if (fileImage == nullptr || length < kFileHeaderBytes + kInfoHeaderBytes) {
        return "truncated headers";
    }
    if (ReadWord(fileImage, 0) != kBmSignature) {
        return "not a BMP file (no \"BM\")";
    }

    // Save, snapshot and restore move bfSize bytes, so all of them must be there.
    const std::uint64_t fileSize = ReadDword(fileImage, 2);  // bfSize
    const std::uint64_t offBits = ReadDword(fileImage, 10);  // bfOffBits
    if (fileSize > length) {
        return "truncated: bfSize is past the end of the file";
    }
    if (offBits > fileSize) {
        return "bfOffBits is past bfSize";
    }

    // Shorter (older) headers put the fields elsewhere; the drawing call reads
    // at least 40 bytes; a multiple of 4 keeps the colour table aligned.
    const std::uint64_t infoSize = ReadDword(fileImage, 14);  // biSize
    if (infoSize < kInfoHeaderBytes || infoSize % 4 != 0) {
        return "info header length not supported";
    }

    const std::int64_t width = static_cast<LONG>(ReadDword(fileImage, 18));
    const std::int64_t height = static_cast<LONG>(ReadDword(fileImage, 22));
    const DWORD bitCount = ReadWord(fileImage, 28);
    if (width <= 0 || height <= 0) {
        return "width or height not supported";
    }
    if (!IsSupportedBitCount(bitCount)) {
        return "bits per pixel not supported";
    }

    // Everything below fits in 64 bits: each factor is under 2^32.
    const std::uint64_t tableBytes = bitCount <= 8 ? (std::uint64_t{4} << bitCount) : 0;
    const std::uint64_t pixelsOffset = kFileHeaderBytes + infoSize + tableBytes;
    const std::uint64_t stride = (fileSize - offBits) / static_cast<std::uint64_t>(height);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (rowBytes > stride) {
        return "rows shorter than the width";
    }
    const std::uint64_t end = pixelsOffset + static_cast<std::uint64_t>(height - 1) * stride + rowBytes;
    return end <= fileSize ? nullptr : "truncated pixel rows";
}

bool ValidateFileImage(const BYTE* fileImage, DWORD length) { return FileImageFault(fileImage, length) == nullptr; }
