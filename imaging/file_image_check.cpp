#include "imaging/file_image_check.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint16_t kBmSignature = 0x4D42;  // "BM" read little-endian

// Header fields are read byte-wise: a file image need not be aligned.
std::uint16_t ReadWord(const std::uint8_t* image, std::size_t offset) {
    return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

std::uint32_t ReadDword(const std::uint8_t* image, std::size_t offset) {
    return std::uint32_t{image[offset]} | (std::uint32_t{image[offset + 1]} << 8) |
           (std::uint32_t{image[offset + 2]} << 16) | (std::uint32_t{image[offset + 3]} << 24);
}

bool IsSupportedBitCount(std::uint32_t bitCount) {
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

Result<void> CheckFileImage(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* fileImage = bytes.data();
    const std::size_t length = bytes.size();
    if (fileImage == nullptr || length < kFileHeaderBytes + kInfoHeaderBytes) {
        return Fail("truncated headers");
    }
    if (ReadWord(fileImage, 0) != kBmSignature) {
        return Fail("not a BMP file (no \"BM\")");
    }

    // Save, snapshot and restore move bfSize bytes, so all of them must be there.
    const std::uint64_t fileSize = ReadDword(fileImage, 2);  // bfSize
    const std::uint64_t offBits = ReadDword(fileImage, 10);  // bfOffBits
    if (fileSize > length) {
        return Fail("truncated: bfSize is past the end of the file");
    }
    if (offBits > fileSize) {
        return Fail("bfOffBits is past bfSize");
    }

    // Shorter (older) headers put the fields elsewhere; the drawing call reads
    // at least 40 bytes; a multiple of 4 keeps the colour table aligned.
    const std::uint64_t infoSize = ReadDword(fileImage, 14);  // biSize
    if (infoSize < kInfoHeaderBytes || infoSize % 4 != 0) {
        return Fail("info header length not supported");
    }

    const std::int64_t width = static_cast<std::int32_t>(ReadDword(fileImage, 18));
    const std::int64_t height = static_cast<std::int32_t>(ReadDword(fileImage, 22));
    const std::uint32_t bitCount = ReadWord(fileImage, 28);
    if (width <= 0 || height <= 0) {
        return Fail("width or height not supported");
    }
    if (!IsSupportedBitCount(bitCount)) {
        return Fail("bits per pixel not supported");
    }

    // Everything below fits in 64 bits: each factor is under 2^32.
    const std::uint64_t tableBytes = bitCount <= 8 ? (std::uint64_t{4} << bitCount) : 0;
    const std::uint64_t pixelsOffset = kFileHeaderBytes + infoSize + tableBytes;
    const std::uint64_t stride = (fileSize - offBits) / static_cast<std::uint64_t>(height);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (rowBytes > stride) {
        return Fail("rows shorter than the width");
    }
    const std::uint64_t end = pixelsOffset + static_cast<std::uint64_t>(height - 1) * stride + rowBytes;
    if (end > fileSize) {
        return Fail("truncated pixel rows");
    }
    return Done{};
}

bool ValidateFileImage(const std::uint8_t* fileImage, std::size_t length) {
    return fileImage != nullptr && CheckFileImage({fileImage, length}).ok();
}
