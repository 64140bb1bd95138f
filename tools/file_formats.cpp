/*
 * Builds image files in memory: indexed and 24-bit BMP, an 8-bit ICO with a transparency mask, and
 * an RGBA PNG whose deflate stream uses only stored blocks. A helper then writes the bytes to
 * disk. BMP and ICO fields are little-endian via Put16/Put32, while PNG fields are big-endian via
 * Put32BE. Each encoder works out row and image sizes with RowBytes before appending headers,
 * colour table and pixel rows in file order. Canvas rows are read top-down and written bottom-up
 * for BMP and ICO, but top-down for PNG.
 */
#include "file_formats.h"

#include <cstdio>

namespace draw {
namespace {

void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    // The low byte comes first. Bits above 16 are dropped.
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Put32BE(Bytes& b, std::uint32_t v) {
    // The most significant byte comes first, as PNG lengths, sizes and CRCs require.
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// Bits are rounded up to a multiple of 32, then turned into bytes. For example, width 5 at 4 bits
// is 20 bits, giving 4 bytes, and width 3 at 24 bits is 72 bits, giving 12 bytes.
std::uint32_t RowBytes(int width, int bits) { return std::uint32_t((width * bits + 31) / 32 * 4); }

void PutFileHeader(Bytes& b, std::uint32_t size, std::uint32_t offBits) {
    b.push_back('B');
    b.push_back('M');
    Put32(b, size);
    // The two 16-bit reserved fields are written together as one zero.
    Put32(b, 0);
    Put32(b, offBits);
}

void PutInfoHeader(Bytes& b, int width, int height, int bits, std::uint32_t imageSize, std::uint32_t used) {
    // This is the 40-byte info header. A positive height marks the rows as stored bottom-up.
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
    // Each entry goes out low byte first with the top byte cleared.
    for (int i = 0; i < entries; ++i) Put32(b, table[i] & 0xFFFFFF);  // reserved byte 0
}

// Pixel rows bottom-up, each padded to a multiple of four bytes.
void PutIndexedRows(Bytes& b, const Canvas& c, int bits) {
    const std::uint32_t row = RowBytes(c.width, bits);
    for (int y = c.height - 1; y >= 0; --y) {
        // The line starts zeroed, so row padding and any unused low nibble at an odd width stay 0.
        Bytes line(row, 0);
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t v = c.At(x, y);
            if (bits == 8) {
                line[x] = v;
            } else {  // 4 bits: high nibble first
                // An even x fills the high nibble and an odd x the low one. For example, pixels 5
                // and 9 pack into 0x59. Any bit depth other than 8 is packed this way.
                line[x / 2] |= std::uint8_t((v & 15) << ((x & 1) ? 0 : 4));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones only when the low bit is set, so the polynomial is XORed in
        // without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& b, const char* type, const Bytes& data) {
    Put32BE(b, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so they are gathered into one
    // buffer.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    b.insert(b.end(), body.begin(), body.end());
    Put32BE(b, Crc32(body.data(), body.size()));
}

}  // namespace

Bytes EncodeBmpIndexed(const Canvas& canvas, int bits, const std::uint32_t* table) {
    const int entries = 1 << bits;
    // 54 bytes of headers come first, then 4 bytes per entry. At 8 bits that is 54 + 1024 = 1078,
    // and at 4 bits it is 54 + 64 = 118.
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
    for (int y = height - 1; y >= 0; --y) {
        Bytes line(row, 0);
        for (int x = 0; x < width; ++x) {
            // rgb is read top row first. Its low byte, blue, is stored first in each pixel.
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
    const std::uint32_t xorSize = RowBytes(canvas.width, 8) * std::uint32_t(canvas.height);
    const std::uint32_t andSize = RowBytes(canvas.width, 1) * std::uint32_t(canvas.height);
    // 40 header bytes plus a 1024-byte table for 256 entries, followed by the colour rows and the
    // 1-bit mask rows.
    const std::uint32_t imageBytes = 40 + 1024 + xorSize + andSize;
    Bytes b;
    // Icon directory with one entry.
    Put16(b, 0);
    // With the zero before them, these give type 1 and one image. The 16-byte entry follows, so
    // the image starts at 6 + 16 = 22.
    Put16(b, 1);
    Put16(b, 1);
    // A size of 256 wraps to 0, which this field reads as 256.
    b.push_back(std::uint8_t(canvas.width & 255));
    b.push_back(std::uint8_t(canvas.height & 255));
    b.push_back(0);  // 256 colours
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, imageBytes);
    Put32(b, 22);
    // The image: info header with the doubled height of colour and mask rows.
    PutInfoHeader(b, canvas.width, canvas.height * 2, 8, xorSize + andSize, 0);
    PutTable(b, table, 256);
    // The copy lets transparent pixels become index 0 without touching the caller's canvas. opaque
    // must have one entry per pixel.
    Canvas colours = canvas;
    for (std::size_t i = 0; i < colours.pixels.size(); ++i)
        if (!opaque[i]) colours.pixels[i] = 0;
    PutIndexedRows(b, colours, 8);
    const std::uint32_t maskRow = RowBytes(canvas.width, 1);
    // Mask rows run bottom-up, with the leftmost pixel in the high bit. A set bit marks a
    // transparent pixel.
    for (int y = canvas.height - 1; y >= 0; --y) {
        Bytes line(maskRow, 0);
        for (int x = 0; x < canvas.width; ++x)
            if (!opaque[std::size_t(y) * canvas.width + x]) line[x / 8] |= std::uint8_t(0x80 >> (x & 7));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

Bytes EncodePngRgba(int width, int height, const std::vector<std::uint32_t>& argb) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = argb[std::size_t(y) * width + x];
            // argb is 0xAARRGGBB and is emitted in R, G, B, A byte order.
            raw.push_back(std::uint8_t(v >> 16));
            raw.push_back(std::uint8_t(v >> 8));
            raw.push_back(std::uint8_t(v));
            raw.push_back(std::uint8_t(v >> 24));
        }
    }
    // zlib stream of stored blocks.
    Bytes z = {0x78, 0x01};
    // 0x78 0x01 names deflate with a 32 KiB window. 0x7801 = 31 × 991, as the header check needs.
    std::size_t pos = 0;
    do {
        // A stored block holds at most 65535 bytes. Its first byte is 1 only on the last block,
        // followed by the length and its complement. The do-while emits one final block even when
        // raw is empty.
        const std::size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);
        Put16(z, std::uint32_t(n));
        Put16(z, std::uint32_t(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 is computed over the uncompressed bytes, modulo 65521, and appended big-endian
    // after the blocks.
    std::uint32_t a = 1, s = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        s = (s + a) % 65521;
    }
    Put32BE(z, (s << 16) | a);

    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Put32BE(ihdr, std::uint32_t(width));
    Put32BE(ihdr, std::uint32_t(height));
    // 13 bytes in all: width, height, 8-bit depth, colour type 6, then compression, filter and
    // interlace all 0.
    ihdr.push_back(8);  // bits per channel
    ihdr.push_back(6);  // RGBA
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    PutChunk(b, "IHDR", ihdr);
    PutChunk(b, "IDAT", z);
    PutChunk(b, "IEND", {});
    return b;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write. Its result counts too, because buffered bytes are
    // flushed there and can fail.
    return std::fclose(f) == 0 && ok;
}

}  // namespace draw
