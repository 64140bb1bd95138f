// Interim picture reading until the picture readers land: 8-bit BMPs through
// ReadBmpFile, uncompressed 24- and 32-bit BMPs (opaque), and nothing else.
// Removed when the readers' decoded_picture.cpp arrives.
#include <cstring>

#include "imaging/bmp_reader.h"
#include "imaging/decoded_picture.h"

namespace {

// Reads `bytes` bytes from `at` as a little-endian number, taking the last byte first so it ends
// up highest; e.g. 0x36 0x04 0x00 0x00 gives 0x436.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
    return v;
}

}  // namespace

PictureKind DetectPictureKind(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureKind::kBmp;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return PictureKind::kPng;
    return PictureKind::kUnknown;
}

Result<DecodedPicture> ReadPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    // PNG is recognised by DetectPictureKind but still refused here; only BMP input reaches
    // ReadBmpFile.
    if (DetectPictureKind(bytes) != PictureKind::kBmp) return Fail("not a picture this build reads");
    Result<BmpPicture> bmp = ReadBmpFile(bytes, maxPixelBytes);
    if (!bmp) return bmp.error();
    const std::vector<std::uint8_t>& f = bmp->fileImage;
    // These are the BMP header fields at their fixed offsets: pixel data offset, width, height,
    // bits per pixel and compression.
    const std::uint32_t offBits = Le(f, 10, 4);
    const int width = int(Le(f, 18, 4));
    const int height = int(Le(f, 22, 4));
    const int bits = int(Le(f, 28, 2));
    const std::uint32_t compression = Le(f, 30, 4);
    // A negative height, which BMP uses for rows stored top down, stays negative after the cast
    // and is refused here, as is any zero size.
    if (width <= 0 || height <= 0) return Fail("top-down rows are not read yet");
    DecodedPicture out;
    out.width = width;
    out.height = height;
    out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    if (bits == 8) {
        // Each stored row is padded to a multiple of four bytes; a width of 5 gives a stride of 8.
        const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
        out.colorTable.resize(bmp->tableEntries);
        // Table entries are blue, green, red and a spare byte, so read little-endian and masked
        // they become 0x00RRGGBB.
        for (std::size_t i = 0; i < bmp->tableEntries; ++i) out.colorTable[i] = Le(f, 54 + 4 * i, 4) & 0xFFFFFFu;
        out.indices.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows are stored bottom up, so picture row y is stored row height - 1 - y; 1078
                // is 54 header bytes plus 256 four-byte table entries.
                const std::uint8_t index = f[1078 + std::size_t(height - 1 - y) * stride + std::size_t(x)];
                out.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = index;
                const std::uint32_t rgb = Le(f, 54 + 4 * std::size_t(index), 4);
                std::uint8_t* p = &out.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
                p[0] = std::uint8_t(rgb >> 16), p[1] = std::uint8_t(rgb >> 8), p[2] = std::uint8_t(rgb), p[3] = 255;
            }
        return out;
    }
    if ((bits != 24 && bits != 32) || compression != 0) return Fail("this kind of BMP is not read yet");
    const std::size_t bytesPer = std::size_t(bits / 8);
    const std::size_t stride = (std::size_t(width) * bytesPer + 3) & ~std::size_t(3);
    // All the padded rows from offBits must fit in the file before any is read.
    if (offBits + stride * std::size_t(height) > f.size()) return Fail("the pixels end early");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* s = &f[offBits + std::size_t(height - 1 - y) * stride + std::size_t(x) * bytesPer];
            std::uint8_t* p = &out.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            // Stored bytes are blue, green, red (plus a dropped fourth byte at 32 bits), reversed
            // here into RGBA with alpha 255.
            p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = 255;
        }
    return out;
}
