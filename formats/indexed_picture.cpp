/*
 * Lays out an 8-bit BMP in a zero-filled buffer by writing each header field at its fixed offset,
 * and chooses between that and the PNG writer by the file name's ending.
 */
#include "formats/indexed_picture.h"

#include <cstring>

namespace {

// Writes `value` little-endian into `bytes` bytes at `at`; the buffer must already reach that far.
void Put(Bytes& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// Folds A to Z to lower case by setting bit 0x20, so "X.PNG" matches and "x.png.bak" does not.
bool EndsWithPng(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    static constexpr char kPng[] = ".png";
    for (std::size_t i = 0; i < 4; ++i)
        if ((tail[i] | (tail[i] >= 'A' && tail[i] <= 'Z' ? 0x20 : 0)) != kPng[i]) return false;
    return true;
}

}  // namespace

Result<Bytes> WriteIndexedBmp(const IndexedPicture& picture) {
    constexpr std::size_t kOffBits = 14 + 40 + 1024;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.indices.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        return Fail("no pixels to write");
    }
    // Each row is padded to a multiple of 4 bytes; e.g. width 5 gives a stride of 8, with the 3
    // pad bytes staying zero.
    const std::size_t stride = (std::size_t(picture.width) + 3) & ~std::size_t(3);
    const std::uint64_t total = kOffBits + std::uint64_t(stride) * std::uint64_t(picture.height);
    // The file size field holds only 32 bits.
    if (total > 0xFFFFFFFFu) return Fail("the picture is too large for a BMP file");
    Bytes out(std::size_t(total), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put(out, 2, std::uint32_t(total), 4);
    Put(out, 10, kOffBits, 4);
    Put(out, 14, 40, 4);
    Put(out, 18, std::uint32_t(picture.width), 4);
    Put(out, 22, std::uint32_t(picture.height), 4);
    Put(out, 26, 1, 2);
    Put(out, 28, 8, 2);
    Put(out, 34, std::uint32_t(stride * std::size_t(picture.height)), 4);
    Put(out, 46, 256, 4);
    // 0x00RRGGBB stored little-endian gives the table's blue, green, red, zero order.
    for (std::size_t i = 0; i < 256; ++i) Put(out, 54 + 4 * i, picture.palette[i] & 0xFFFFFFu, 4);
    for (int y = 0; y < picture.height; ++y) {
        // Top row y 0 lands in the file's last row, as a positive height requires.
        const std::size_t row = kOffBits + std::size_t(picture.height - 1 - y) * stride;
        std::memcpy(&out[row], &picture.indices[std::size_t(y) * std::size_t(picture.width)],
                    std::size_t(picture.width));
    }
    return out;
}

Result<Bytes> WriteIndexedPicture(std::string_view name, const IndexedPicture& picture) {
    return EndsWithPng(name) ? WriteIndexedPng(picture) : WriteIndexedBmp(picture);
}
