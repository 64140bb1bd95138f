/*
 * Turns a framebuffer into the bytes of an uncompressed 24-bit BMP and writes them to a file. Each
 * pixel's low byte is taken as blue, the next as green and the next as red. Rows are stored
 * bottom-up and padded to four bytes.
 */
#include "tools/scenario/screenshot.h"

#include <cstdio>

namespace scenario {

namespace {

// Least significant byte first, e.g. 0x1234 with two bytes writes 0x34 then 0x12.
void PutLittleEndian(std::vector<BYTE>& out, std::size_t offset, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[offset + i] = static_cast<BYTE>(value >> (8 * i));
    }
}

}  // namespace

std::vector<BYTE> EncodeBmp24(const core::Framebuffer& framebuffer) {
    const int width = framebuffer.width;
    const int height = framebuffer.height;
    // Each stored row is padded to a multiple of four bytes: a width of 5 needs 15 bytes, stored
    // as 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // 14 bytes of file header followed by a 40-byte info header.
    const std::size_t headerBytes = 14 + 40;
    // Zero-filled, so the row padding and the header fields that are never set, such as the
    // compression at offset 30, stay zero.
    std::vector<BYTE> out(headerBytes + stride * height, 0);

    out[0] = 'B';
    out[1] = 'M';
    PutLittleEndian(out, 2, static_cast<DWORD>(out.size()), 4);
    PutLittleEndian(out, 10, static_cast<DWORD>(headerBytes), 4);
    PutLittleEndian(out, 14, 40, 4);
    PutLittleEndian(out, 18, static_cast<DWORD>(width), 4);
    PutLittleEndian(out, 22, static_cast<DWORD>(height), 4);  // positive: bottom-up
    PutLittleEndian(out, 26, 1, 2);
    PutLittleEndian(out, 28, 24, 2);
    PutLittleEndian(out, 34, static_cast<DWORD>(stride * height), 4);
    PutLittleEndian(out, 38, 2835, 4);  // 72 dots per inch
    PutLittleEndian(out, 42, 2835, 4);

    for (int y = 0; y < height; ++y) {
        // Stored row 0 is the picture's bottom row.
        BYTE* row = out.data() + headerBytes + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * width + x;
            // A pixel vector shorter than width * height gives black for the missing pixels.
            DWORD pixel = at < framebuffer.pixels.size() ? framebuffer.pixels[at] : 0;
            row[3 * x] = static_cast<BYTE>(pixel);             // blue
            row[3 * x + 1] = static_cast<BYTE>(pixel >> 8);    // green
            row[3 * x + 2] = static_cast<BYTE>(pixel >> 16);   // red
        }
    }
    return out;
}

bool WriteScreenshot(const core::Framebuffer& framebuffer, const std::string& path) {
    std::vector<BYTE> bytes = EncodeBmp24(framebuffer);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Succeeds only if every byte was written and the close also succeeded.
    return std::fclose(file) == 0 && written;
}

}  // namespace scenario
