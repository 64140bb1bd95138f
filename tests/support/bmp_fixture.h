// Small BMP files built in memory for the bitmap tests. Offsets are worked
// out here from the file format itself, not from the record under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitmap/bitmap_image.h"

namespace bmp_test {

constexpr std::size_t kTypeAt = 0;
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kOffBitsAt = 10;
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kBitCountAt = 28;
constexpr std::size_t kClrUsedAt = 46;
constexpr std::size_t kColorTableAt = 54;

inline DWORD PaddedRow(std::int64_t width, int bitCount) {
    return static_cast<DWORD>((width * bitCount + 31) / 32 * 4);
}

inline DWORD TableBytes(int bitCount) { return bitCount <= 8 ? 4u << bitCount : 0u; }

inline void Put16(std::vector<BYTE>& bytes, std::size_t at, DWORD value) {
    bytes[at] = static_cast<BYTE>(value);
    bytes[at + 1] = static_cast<BYTE>(value >> 8);
}

inline void Put32(std::vector<BYTE>& bytes, std::size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
    }
}

inline DWORD Get32(const BYTE* bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24);
}

// A well-formed bottom-up BMP file: 40-byte info header, the full colour
// table at 8 bits or less, pixels right after it, bfSize exact, pixels 0.
inline std::vector<BYTE> MakeBmp(LONG width, LONG height, int bitCount) {
    const DWORD offBits = 54 + TableBytes(bitCount);
    const DWORD size = offBits + PaddedRow(width, bitCount) * static_cast<DWORD>(height);
    std::vector<BYTE> bytes(size, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, kFileSizeAt, size);
    Put32(bytes, kOffBitsAt, offBits);
    Put32(bytes, kInfoSizeAt, 40);
    Put32(bytes, kWidthAt, static_cast<DWORD>(width));
    Put32(bytes, kHeightAt, static_cast<DWORD>(height));
    Put16(bytes, 26, 1);  // planes
    Put16(bytes, kBitCountAt, static_cast<DWORD>(bitCount));
    return bytes;
}

// File offset of pixel (x, y) of an 8-bit picture made by MakeBmp, y in stored rows.
inline std::size_t PixelAt(LONG width, int x, int y) {
    return 54 + 1024 + static_cast<std::size_t>(y) * PaddedRow(width, 8) + x;
}

// A file image parsed in place, held 2 bytes into a 4-byte aligned buffer as
// LoadBitmapFile holds one, and followed by `slack` guard bytes of 0xEE.
class TestPicture {
public:
    explicit TestPicture(const std::vector<BYTE>& bytes, std::size_t slack = 0)
        : storage_((bytes.size() + slack + 2 + 3) / 4, 0xEEEEEEEEu), size_(bytes.size()) {
        std::memcpy(fileImage(), bytes.data(), bytes.size());
        image_ = ParseBitmap(fileImage());
    }
    ~TestPicture() { GlobalFree(image_); }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    BitmapImage* get() const { return image_; }
    BitmapImage* operator->() const { return image_; }
    BYTE* fileImage() { return reinterpret_cast<BYTE*>(storage_.data()) + 2; }
    std::vector<BYTE> bytes() { return {fileImage(), fileImage() + size_}; }
    // The whole buffer from the file image on, guard bytes included.
    std::vector<BYTE> bytesWithSlack() {
        return {fileImage(), reinterpret_cast<BYTE*>(storage_.data()) + storage_.size() * 4};
    }

private:
    std::vector<std::uint32_t> storage_;
    std::size_t size_;
    BitmapImage* image_ = nullptr;
};

}  // namespace bmp_test
