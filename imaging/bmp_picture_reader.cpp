#include "imaging/bmp_picture_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "base/byte_reader.h"
#include "imaging/bmp_header.h"
#include "imaging/bmp_rle.h"

namespace {

using bmp::Header;

static_assert(std::endian::native == std::endian::little, "pixels are written as little-endian words");

// The picture's size as the headers give it, checked against the limit.
struct Shape {
    std::uint64_t width = 0;
    std::uint64_t rows = 0;
    bool topDown = false;
    std::uint64_t stride = 0;  // bytes of one stored row, padded to 4
    bool indexed = false;      // 1, 4 or 8 bits: a colour table and indices
};

bool IsSupportedDepth(std::uint16_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

bool CompressionFits(const Header& header) {
    switch (header.compression) {
    case bmp::kCompressionNone:
        return true;
    case bmp::kCompressionRle8:
        return header.bitCount == 8;
    case bmp::kCompressionRle4:
        return header.bitCount == 4;
    case bmp::kCompressionBitFields:
    case bmp::kCompressionAlphaBitFields:
        return header.bitCount == 16 || header.bitCount == 32;
    default:
        return false;
    }
}

Result<Shape> CheckShape(const Header& header, std::uint64_t maxPixelBytes) {
    if (!IsSupportedDepth(header.bitCount)) {
        return Fail(std::to_string(header.bitCount) + " bits per pixel not supported");
    }
    if (!CompressionFits(header)) {
        return Fail("compression " + std::to_string(header.compression) + " not supported at " +
                    std::to_string(header.bitCount) + " bits per pixel");
    }
    if (header.width <= 0) {
        return Fail("width " + std::to_string(header.width) + " not supported");
    }
    if (header.height == 0) {
        return Fail("height 0 not supported");
    }
    Shape shape;
    shape.width = static_cast<std::uint64_t>(header.width);
    shape.topDown = header.height < 0;
    shape.rows = static_cast<std::uint64_t>(shape.topDown ? -header.height : header.height);
    shape.stride = (shape.width * header.bitCount + 31) / 32 * 4;
    shape.indexed = header.bitCount <= 8;
    // Both below 2^32, so no product overflows.
    const std::uint64_t pixelBytes = shape.width * shape.rows * (shape.indexed ? 5 : 4);
    if (pixelBytes > maxPixelBytes || shape.rows > INT32_MAX) {
        return Fail("picture too large to hold (" + std::to_string(shape.width) + " x " + std::to_string(shape.rows) +
                    ")");
    }
    return shape;
}

DecodedPicture Allocate(const Shape& shape) {
    DecodedPicture picture;
    picture.width = static_cast<int>(shape.width);
    picture.height = static_cast<int>(shape.rows);
    picture.rgba.resize(static_cast<std::size_t>(shape.width * shape.rows * 4));
    if (shape.indexed) {
        picture.indices.resize(static_cast<std::size_t>(shape.width * shape.rows));
    }
    return picture;
}

// Where stored row y (in the file's order) lands, counted from the top.
std::size_t TopRow(const Shape& shape, std::uint64_t y) {
    return static_cast<std::size_t>(shape.topDown ? y : shape.rows - 1 - y);
}

Result<std::span<const std::uint8_t>> TakeRows(ByteReader& reader, const Shape& shape) {
    const std::uint64_t bytes = shape.stride * shape.rows;
    std::span<const std::uint8_t> rows;
    if (bytes > SIZE_MAX || !reader.take(static_cast<std::size_t>(bytes), &rows)) {
        return Fail("truncated: the rows need " + std::to_string(bytes) + " bytes, the file holds " +
                    std::to_string(reader.remaining()));
    }
    return rows;
}

std::uint32_t Rgba(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    return red | (green << 8) | (blue << 16) | (alpha << 24);
}

// One stored row of 1, 4 or 8 bits into one index a pixel.
void UnpackRow(const std::uint8_t* row, int bitCount, std::uint64_t width, std::uint8_t* out) {
    const std::size_t n = static_cast<std::size_t>(width);
    if (bitCount == 8) {
        std::memcpy(out, row, n);
    } else if (bitCount == 4) {
        for (std::size_t x = 0; x + 1 < n; x += 2) {
            out[x] = row[x / 2] >> 4;
            out[x + 1] = row[x / 2] & 15;
        }
        if (n % 2 != 0) {
            out[n - 1] = row[n / 2] >> 4;
        }
    } else {
        for (std::size_t x = 0; x < n; ++x) {
            out[x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
}

// The indices' colours through the table; an index past the table is black.
void ColourIndices(DecodedPicture& picture, const std::uint32_t (&lookup)[256]) {
    std::uint8_t* out = picture.rgba.data();
    for (const std::uint8_t index : picture.indices) {
        std::memcpy(out, &lookup[index], 4);
        out += 4;
    }
}

Result<DecodedPicture> ReadIndexed(ByteReader& reader, const Header& header, const Shape& shape) {
    const std::uint32_t entries = bmp::TableEntries(header);
    if (entries == 0) {
        return Fail("no colour table");
    }
    std::span<const std::uint8_t> table;
    if (const Result<void> taken = bmp::ReadColorTable(reader, header, entries, &table); !taken) {
        return taken.error();
    }
    if (const Result<void> moved = bmp::SeekToPixels(reader, header); !moved) {
        return moved.error();
    }
    std::span<const std::uint8_t> rows;
    if (header.compression == bmp::kCompressionNone) {
        Result<std::span<const std::uint8_t>> taken = TakeRows(reader, shape);
        if (!taken) {
            return taken.error();
        }
        rows = *taken;
    }

    DecodedPicture picture = Allocate(shape);
    std::uint32_t lookup[256];
    std::fill(std::begin(lookup), std::end(lookup), Rgba(0, 0, 0, 255));
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t color = bmp::TableColor(header, table, i);
        picture.colorTable.push_back(color & 0xFFFFFFu);
        lookup[i] = Rgba((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, 255);
    }
    std::uint8_t* indices = picture.indices.data();
    if (header.compression == bmp::kCompressionNone) {
        for (std::uint64_t y = 0; y < shape.rows; ++y) {
            UnpackRow(rows.data() + y * shape.stride, header.bitCount, shape.width,
                      indices + TopRow(shape, y) * shape.width);
        }
    } else {
        const bmp::RleKind kind = header.bitCount == 8 ? bmp::RleKind::kRle8 : bmp::RleKind::kRle4;
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(shape.width);
        if (const Result<void> decoded = bmp::DecodeRle(reader, kind, shape.width, shape.rows,
                                                        indices + TopRow(shape, 0) * shape.width,
                                                        shape.topDown ? step : -step);
            !decoded) {
            return decoded.error();
        }
    }
    ColourIndices(picture, lookup);
    return picture;
}

// One channel of a 16- or 32-bit pixel: where its mask puts it, and its
// values brought to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::uint8_t scaled[256] = {};  // for 8 bits or fewer

    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask == 0) {
            return;
        }
        shift = std::countr_zero(mask);
        bits = std::bit_width(mask >> shift);
        const std::uint32_t top = bits < 8 ? (1u << bits) - 1 : 255u;
        for (std::uint32_t v = 0; v <= top; ++v) {
            scaled[v] = static_cast<std::uint8_t>(bits < 8 ? Replicate(v) : v);
        }
    }
    // Fewer than 8 bits fill the byte by repeating their pattern (5 bits:
    // v << 3 | v >> 2), as ImageMagick and most readers widen them.
    std::uint32_t Replicate(std::uint32_t v) const {
        std::uint32_t wide = 0;
        for (int at = 8 - bits; at > -bits; at -= bits) {
            wide |= at >= 0 ? v << at : v >> -at;
        }
        return wide & 0xFF;
    }
    std::uint32_t Of(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits <= 8) {
            return scaled[v];
        }
        const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
        return static_cast<std::uint32_t>((v * std::uint64_t{255} + top / 2) / top);
    }
};

// The masks that apply: the header's with bit fields, the fixed ones
// otherwise; alpha only where the header gives an alpha mask.
void MasksOf(const Header& header, std::uint32_t (&masks)[4]) {
    const bool bitFields = header.compression != bmp::kCompressionNone;
    if (bitFields) {
        std::copy(std::begin(header.masks), std::begin(header.masks) + 3, masks);
    } else if (header.bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    masks[3] = header.hasMasks ? header.masks[3] : 0;
}

void DecodeDirectRow(const std::uint8_t* row, int bitCount, std::uint64_t width, const Channel (&channels)[4],
                     std::uint8_t* out) {
    for (std::uint64_t x = 0; x < width; ++x, out += 4) {
        std::uint32_t pixel = 0;
        if (bitCount == 16) {
            pixel = std::uint32_t{row[2 * x]} | (std::uint32_t{row[2 * x + 1]} << 8);
        } else {
            std::memcpy(&pixel, row + 4 * x, 4);
        }
        const std::uint32_t alpha = channels[3].mask != 0 ? channels[3].Of(pixel) : 255;
        const std::uint32_t rgba = Rgba(channels[0].Of(pixel), channels[1].Of(pixel), channels[2].Of(pixel), alpha);
        std::memcpy(out, &rgba, 4);
    }
}

// 24 bits, and 32 bits as blue, green, red and an unused or alpha byte.
void DecodeByteRow(const std::uint8_t* row, int bytesPerPixel, bool alpha, std::uint64_t width, std::uint8_t* out) {
    for (std::uint64_t x = 0; x < width; ++x, row += bytesPerPixel, out += 4) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = alpha ? row[3] : 255;
    }
}

Result<DecodedPicture> ReadDirect(ByteReader& reader, const Header& header, const Shape& shape) {
    if (const Result<void> moved = bmp::SeekToPixels(reader, header); !moved) {
        return moved.error();
    }
    const Result<std::span<const std::uint8_t>> rows = TakeRows(reader, shape);
    if (!rows) {
        return rows.error();
    }
    std::uint32_t masks[4] = {};
    MasksOf(header, masks);
    const bool bytewise = header.bitCount == 24 || (header.bitCount == 32 && masks[0] == 0xFF0000 &&
                                                    masks[1] == 0xFF00 && masks[2] == 0xFF &&
                                                    (masks[3] == 0 || masks[3] == 0xFF000000u));
    const Channel channels[4] = {Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), Channel(masks[3])};
    DecodedPicture picture = Allocate(shape);
    for (std::uint64_t y = 0; y < shape.rows; ++y) {
        const std::uint8_t* row = rows->data() + y * shape.stride;
        std::uint8_t* out = picture.rgba.data() + TopRow(shape, y) * shape.width * 4;
        if (bytewise) {
            // A 24-bit pixel has no fourth byte, whatever masks the header gives.
            DecodeByteRow(row, header.bitCount / 8, header.bitCount == 32 && masks[3] != 0, shape.width, out);
        } else {
            DecodeDirectRow(row, header.bitCount, shape.width, channels, out);
        }
    }
    return picture;
}

}  // namespace

Result<DecodedPicture> ReadBmpPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    ByteReader reader(bytes);
    Header header;
    if (const Result<void> read = bmp::ReadHeader(reader, header); !read) {
        return read.error();
    }
    const Result<Shape> shape = CheckShape(header, maxPixelBytes);
    if (!shape) {
        return shape.error();
    }
    return shape->indexed ? ReadIndexed(reader, header, *shape) : ReadDirect(reader, header, *shape);
}
