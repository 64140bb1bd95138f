// Small BMP files built in memory for the bitmap tests. Offsets are worked
// out here from the file format itself, not from the record under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitmap/bitmap_image.h"
#include "tests/support/bmp_writer.h"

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
    return static_cast<DWORD>(bmp_writer::RowBytes(width, bitCount));
}

inline DWORD TableBytes(int bitCount) { return static_cast<DWORD>(bmp_writer::FullTableBytes(bitCount)); }

using bmp_writer::Put16;
using bmp_writer::Put32;

inline DWORD Get32(const BYTE* bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24);
}

// A well-formed bottom-up BMP file: 40-byte info header, the full colour
// table at 8 bits or less, pixels right after it, bfSize exact, pixels 0.
inline std::vector<BYTE> MakeBmp(LONG width, LONG height, int bitCount) {
    return bmp_writer::Blank(width, height, bitCount);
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
