/*
 * Turns canvases and colour values into complete BMP, ICO and PNG file images in memory, and
 * WriteFile stores a finished image on disk. The BMP and ICO writers build their bytes from
 * little-endian Put16 and Put32 calls: first the headers, then the colour table, then the pixel
 * rows bottom-up, each padded to four bytes. The PNG writer passes rows to libpng and collects the
 * output through a callback that appends to a byte vector. Nothing time-dependent is written, so
 * the same input always gives the same bytes.
 */
#include "file_formats.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace draw {
namespace {

// Little-endian: the low byte goes first.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Rows are padded to a multiple of four bytes; a width of 50 at 8 bits gives (400+31)/32·4 = 52,
// and a width of 5 at 4 bits gives 4.
std::uint32_t RowBytes(int width, int bits) { return std::uint32_t((width * bits + 31) / 32 * 4); }

// The 14-byte file header holds the total file size, two reserved zero words and the offset of the
// pixel data.
void PutFileHeader(Bytes& b, std::uint32_t size, std::uint32_t offBits) {
    b.push_back('B');
    b.push_back('M');
    Put32(b, size);
    Put32(b, 0);
    Put32(b, offBits);
}

// `used` is the number of colour-table entries, and it is 0 for the 24-bit picture, which has no
// table.
void PutInfoHeader(Bytes& b, int width, int height, int bits, std::uint32_t imageSize, std::uint32_t used) {
    Put32(b, 40);
    Put32(b, std::uint32_t(width));
    Put32(b, std::uint32_t(height));
    Put16(b, 1);
    Put16(b, std::uint32_t(bits));
    Put32(b, 0);  // uncompressed
    Put32(b, imageSize);
    Put32(b, 2835);  // 72 dots per inch
    Put32(b, 2835);
    Put32(b, used);
    Put32(b, 0);
}

void PutTable(Bytes& b, const std::uint32_t* table, int entries) {
    // Storing 0x00RRGGBB little-endian puts blue, green, red and a zero byte in that order, which
    // is the order BMP expects.
    for (int i = 0; i < entries; ++i) Put32(b, table[i] & 0xFFFFFF);  // reserved byte 0
}

// Pixel rows bottom-up, each padded to a multiple of four bytes.
void PutIndexedRows(Bytes& b, const Canvas& c, int bits) {
    const std::uint32_t row = RowBytes(c.width, bits);
    for (int y = c.height - 1; y >= 0; --y) {
        // The row starts zeroed, so the padding is zero and the 4-bit case can OR its nibbles into
        // it.
        Bytes line(row, 0);
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t v = c.At(x, y);
            if (bits == 8) {
                line[x] = v;
            } else {  // 4 bits: high nibble first
                // An even x fills the high nibble, and x=3 goes into the low nibble of line[1].
                line[x / 2] |= std::uint8_t((v & 15) << ((x & 1) ? 0 : 4));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
}

}  // namespace

Bytes EncodeBmpIndexed(const Canvas& canvas, int bits, const std::uint32_t* table) {
    const int entries = 1 << bits;
    // 54 header bytes, then 4 per table entry: 1078 at 8 bits and 118 at 4 bits.
    const std::uint32_t offBits = 54 + 4u * entries;
    const std::uint32_t imageSize = RowBytes(canvas.width, bits) * std::uint32_t(canvas.height);
    Bytes b;
    PutFileHeader(b, offBits + imageSize, offBits);
    PutInfoHeader(b, canvas.width, canvas.height, bits, imageSize, std::uint32_t(entries));
    PutTable(b, table, entries);
    PutIndexedRows(b, canvas, bits);
    return b;
}

Bytes EncodeBmp24(int width, int height, const std::vector<std::uint32_t>& rgb) {
    const std::uint32_t row = RowBytes(width, 24);
    const std::uint32_t imageSize = row * std::uint32_t(height);
    Bytes b;
    PutFileHeader(b, 54 + imageSize, 54);
    PutInfoHeader(b, width, height, 24, imageSize, 0);
    // The input is stored top row first, so it is read in reverse to write bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        Bytes line(row, 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = rgb[std::size_t(y) * width + x];
            line[3 * x] = std::uint8_t(v);
            line[3 * x + 1] = std::uint8_t(v >> 8);
            line[3 * x + 2] = std::uint8_t(v >> 16);
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

Bytes EncodeIco8(const Canvas& canvas, const std::vector<std::uint8_t>& opaque, const std::uint32_t* table) {
    // The image holds 8-bit colour rows and then a 1-bit mask; at 64 pixels these take 4096 and
    // 512 bytes.
    const std::uint32_t xorSize = RowBytes(canvas.width, 8) * std::uint32_t(canvas.height);
    const std::uint32_t andSize = RowBytes(canvas.width, 1) * std::uint32_t(canvas.height);
    // The 40-byte info header and a 256-entry table of 4 bytes each come before the rows.
    const std::uint32_t imageBytes = 40 + 1024 + xorSize + andSize;
    Bytes b;
    // Icon directory with one entry.
    Put16(b, 0);
    // Resource type 1 (icon) and an image count of 1.
    Put16(b, 1);
    Put16(b, 1);
    // A size of 256 wraps to 0, which the format reads as 256.
    b.push_back(std::uint8_t(canvas.width & 255));
    b.push_back(std::uint8_t(canvas.height & 255));
    b.push_back(0);  // 256 colours
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, imageBytes);
    // The image starts after the 6-byte directory header and its single 16-byte entry.
    Put32(b, 22);
    // The image: info header with the doubled height of colour and mask rows.
    PutInfoHeader(b, canvas.width, canvas.height * 2, 8, xorSize + andSize, 0);
    PutTable(b, table, 256);
    Canvas colours = canvas;
    for (std::size_t i = 0; i < colours.pixels.size(); ++i)
        if (!opaque[i]) colours.pixels[i] = 0;
    PutIndexedRows(b, colours, 8);
    const std::uint32_t maskRow = RowBytes(canvas.width, 1);
    for (int y = canvas.height - 1; y >= 0; --y) {
        Bytes line(maskRow, 0);
        for (int x = 0; x < canvas.width; ++x)
            if (!opaque[std::size_t(y) * canvas.width + x]) line[x / 8] |= std::uint8_t(0x80 >> (x & 7));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

Bytes EncodePngRgba(int width, int height, const std::vector<std::uint32_t>& argb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Also reached when png is null, so either allocation failing returns empty bytes.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    Bytes out;
    std::vector<std::uint8_t> rows(std::size_t(width) * height * 4);
    // Bounded by both sizes; a short argb leaves the remaining pixels as transparent black.
    for (std::size_t i = 0; i < argb.size() && i * 4 < rows.size(); ++i) {
        const std::uint32_t v = argb[i];
        rows[4 * i] = std::uint8_t(v >> 16);
        rows[4 * i + 1] = std::uint8_t(v >> 8);
        rows[4 * i + 2] = std::uint8_t(v);
        rows[4 * i + 3] = std::uint8_t(v >> 24);
    }
    std::vector<png_bytep> rowPointers(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rowPointers[std::size_t(y)] = rows.data() + std::size_t(y) * width * 4;

    // libpng jumps back here on any write error, and the partial output is discarded.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Every chunk libpng writes is appended to out; no flush function is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    // No time or text chunks: the same picture gives the same bytes.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, because buffered data can fail to write only when the file is closed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace draw
