/*
 * Decodes a .bmp into a DecodedPicture whose rows run from the top and whose rgba bytes are red,
 * green, blue and alpha. It accepts 1, 4, 8, 16, 24 or 32 bits, uncompressed, as RLE4 or RLE8, or
 * with bit fields. ReadBmpPicture reads the headers and has CheckShape test depth, compression and
 * size against the caller's pixel-byte limit. It then takes one of two paths: ReadIndexed for 8
 * bits or fewer, which also fills indices and colorTable, or ReadDirect for the rest, which leaves
 * those two empty. Uncompressed rows are taken in top order through StoredRow and appended one
 * finished row at a time. RLE data goes to ReadRleIndices instead.
 */
#include "imaging/bmp_picture_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "base/byte_reader.h"
#include "imaging/bmp_header.h"
#include "imaging/bmp_rle.h"
#include "imaging/pixel_rows.h"

namespace {

using bmp::Header;

// Rgba puts red in the low byte and is copied out with memcpy, and 32-bit pixels are loaded the
// same way. Both depend on the byte order this asserts.
static_assert(std::endian::native == std::endian::little, "pixels are written as little-endian words");

// The picture's size as the headers give it, checked against the limit.
struct Shape {
    std::uint64_t width = 0;
    std::uint64_t rows = 0;
    // Set from a negative header height; rows holds its magnitude.
    bool topDown = false;
    std::uint64_t stride = 0;  // bytes of one stored row, padded to 4
    bool indexed = false;      // 1, 4 or 8 bits: a colour table and indices
};

bool IsSupportedDepth(std::uint16_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Pairs each compression with the depths it may come with; any other compression value is refused.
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
    // The width comes from a signed field, so 0 and negative widths are refused here before the
    // cast to unsigned.
    if (header.width <= 0) {
        return Fail("width " + std::to_string(header.width) + " not supported");
    }
    if (header.height == 0) {
        return Fail("height 0 not supported");
    }
    Shape shape;
    shape.width = static_cast<std::uint64_t>(header.width);
    shape.topDown = header.height < 0;
    // Example: a height of -256 gives topDown and 256 rows.
    shape.rows = static_cast<std::uint64_t>(shape.topDown ? -header.height : header.height);
    // Rows are padded to whole 32-bit words. Three pixels at 24 bits are 72 bits, rounded up to
    // 96, so 12 bytes. Five pixels at 1 bit are 5 bits, rounded up to 32, so 4 bytes.
    shape.stride = (shape.width * header.bitCount + 31) / 32 * 4;
    shape.indexed = header.bitCount <= 8;
    // Both below 2^32, so no product overflows.
    const std::uint64_t pixelBytes = shape.width * shape.rows * (shape.indexed ? 5 : 4);
    // Indexed pictures count 5 bytes a pixel: 4 of rgba and 1 of index, which is the total the
    // caller will hold. The row cap keeps the count within the int that picture.height is cast to.
    if (pixelBytes > maxPixelBytes || shape.rows > INT32_MAX) {
        return Fail("picture too large to hold (" + std::to_string(shape.width) + " x " + std::to_string(shape.rows) +
                    ")");
    }
    return shape;
}

Result<std::span<const std::uint8_t>> TakeRows(ByteReader& reader, const Shape& shape) {
    // All rows must be in the file. A short file is refused with both byte counts rather than
    // decoded in part.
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

// Sets the size and makes room for the rows that AppendRow adds from the top.
void StartRows(DecodedPicture& picture, const Shape& shape) {
    picture.width = static_cast<int>(shape.width);
    picture.height = static_cast<int>(shape.rows);
    // These calls only reserve space. The vectors stay empty until AppendRow adds each row, so no
    // byte is written twice.
    picture.rgba.reserve(static_cast<std::size_t>(shape.width * shape.rows * 4));
    if (shape.indexed) {
        picture.indices.reserve(static_cast<std::size_t>(shape.width * shape.rows));
    }
}

// Each row is made in a buffer that stays in the cache and then appended, so
// every byte of a large picture goes to memory once, with no zero fill first.
void AppendRow(std::vector<std::uint8_t>& to, const std::uint8_t* row, std::size_t bytes) {
    to.insert(to.end(), row, row + bytes);
}

// The stored row that lands `top` rows from the top.
const std::uint8_t* StoredRow(std::span<const std::uint8_t> rows, const Shape& shape, std::uint64_t top) {
    // Bottom-up files store the top row last: with 3 rows, top 0 reads stored row 2.
    return rows.data() + (shape.topDown ? top : shape.rows - 1 - top) * shape.stride;
}

Result<DecodedPicture> ReadRleIndices(ByteReader& reader, const Header& header, const Shape& shape,
                                      const std::uint32_t (&lookup)[256], DecodedPicture picture) {
    // Runs land anywhere, and the pixels they skip stay 0.
    picture.width = static_cast<int>(shape.width);
    picture.height = static_cast<int>(shape.rows);
    // Unlike the other paths, this one resizes with zeros, because runs and skips can leave pixels
    // unwritten. Those pixels keep index 0 and so get the colour of lookup[0].
    picture.indices.resize(static_cast<std::size_t>(shape.width * shape.rows));
    picture.rgba.resize(picture.indices.size() * 4);
    std::uint8_t* indices = picture.indices.data();
    const bmp::RleKind kind = header.bitCount == 8 ? bmp::RleKind::kRle8 : bmp::RleKind::kRle4;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(shape.width);
    // DecodeRle is given the row where the stored data starts. For a bottom-up file that is the
    // picture's last row, with a negative step of one width per row, so the indices still end up
    // top row first.
    std::uint8_t* firstRow = indices + (shape.topDown ? 0 : (shape.rows - 1) * shape.width);
    if (const Result<void> decoded =
            bmp::DecodeRle(reader, kind, shape.width, shape.rows, firstRow, shape.topDown ? step : -step);
        !decoded) {
        return decoded.error();
    }
    // Colouring runs once over the whole buffer after decoding, so skipped pixels get a colour as
    // well.
    pixel_rows::Colour(indices, picture.indices.size(), lookup, picture.rgba.data());
    return picture;
}

Result<DecodedPicture> ReadIndexed(ByteReader& reader, const Header& header, const Shape& shape) {
    const std::uint32_t entries = bmp::TableEntries(header);
    // Entries come only from the bytes between tableStart and offBits, so 0 means not one entry
    // fits there.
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
    // RLE data has no fixed length, so rows are taken only when uncompressed; the RLE path reads
    // its data from the reader itself.
    if (header.compression == bmp::kCompressionNone) {
        Result<std::span<const std::uint8_t>> taken = TakeRows(reader, shape);
        if (!taken) {
            return taken.error();
        }
        rows = *taken;
    }

    DecodedPicture picture;
    std::uint32_t lookup[256];
    // Indices past the end of the table, up to 255, colour as opaque black instead of reading
    // beyond it.
    std::fill(std::begin(lookup), std::end(lookup), Rgba(0, 0, 0, 255));
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t color = bmp::TableColor(header, table, i);
        // The mask drops the reserved byte that TableColor puts in the top byte.
        picture.colorTable.push_back(color & 0xFFFFFFu);
        lookup[i] = Rgba((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, 255);
    }
    if (header.compression != bmp::kCompressionNone) {
        return ReadRleIndices(reader, header, shape, lookup, std::move(picture));
    }
    StartRows(picture, shape);
    const std::size_t width = static_cast<std::size_t>(shape.width);
    std::vector<std::uint8_t> indexRow(width);
    std::vector<std::uint8_t> colourRow(width * 4);
    for (std::uint64_t top = 0; top < shape.rows; ++top) {
        const std::uint8_t* stored = StoredRow(rows, shape, top);
        const std::uint8_t* indices = stored;
        // 8-bit rows already hold one index a byte and are used in place; only the first width
        // bytes are used, so the row padding is not.
        if (header.bitCount != 8) {
            pixel_rows::Unpack(stored, header.bitCount, width, indexRow.data());
            indices = indexRow.data();
        }
        pixel_rows::Colour(indices, width, lookup, colourRow.data());
        AppendRow(picture.indices, indices, width);
        AppendRow(picture.rgba, colourRow.data(), colourRow.size());
    }
    return picture;
}

// One channel of a 16- or 32-bit pixel: where its mask puts it, and its
// values brought to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::uint8_t scaled[256] = {};  // for 8 bits or fewer

    // shift is the mask's lowest set bit, and bits is the span from there up to its highest set
    // bit, so 0x7C00 gives shift 10 and 5 bits. A zero mask leaves bits 0 and scaled[0] 0, so Of
    // gives 0 for that channel.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask == 0) {
            return;
        }
        shift = std::countr_zero(mask);
        bits = std::bit_width(mask >> shift);
        // Only values up to 2^bits - 1 can occur, so only those entries are filled; 8-bit values
        // map to themselves.
        const std::uint32_t top = bits < 8 ? (1u << bits) - 1 : 255u;
        for (std::uint32_t v = 0; v <= top; ++v) {
            scaled[v] = static_cast<std::uint8_t>(bits < 8 ? Replicate(v) : v);
        }
    }
    // Fewer than 8 bits fill the byte by repeating their pattern (5 bits:
    // v << 3 | v >> 2), as ImageMagick and most readers widen them.
    std::uint32_t Replicate(std::uint32_t v) const {
        // Worked for 5 bits: at is 3 and then -2, so 31 gives 248 | 7 = 255 and 16 gives 128 | 4 =
        // 132. At 1 bit the value is repeated eight times, so 1 gives 255.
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
        // Channels wider than 8 bits are scaled with rounding. At 10 bits, 1023 gives 255 and 512
        // gives (130560 + 511) / 1023 = 128.
        const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
        return static_cast<std::uint32_t>((v * std::uint64_t{255} + top / 2) / top);
    }
};

// The masks that apply: the header's with bit fields, the fixed ones
// otherwise; alpha only where the header gives an alpha mask.
void MasksOf(const Header& header, std::uint32_t (&masks)[4]) {
    // Only no compression or bit fields reach this point, since CompressionFits refuses RLE at
    // these depths. With bit fields but no masks read, header.masks are still 0, so those channels
    // decode to 0.
    const bool bitFields = header.compression != bmp::kCompressionNone;
    if (bitFields) {
        std::copy(std::begin(header.masks), std::begin(header.masks) + 3, masks);
    } else if (header.bitCount == 16) {
        // Without bit fields, 16 bits means 5 bits each of red, green and blue, with the top bit
        // unused. At 24 or 32 bits it means one byte each.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    // An alpha mask is taken from any header that held masks, with or without bit fields.
    masks[3] = header.hasMasks ? header.masks[3] : 0;
}

// Any masks, a channel at a time: the general case, for small pictures.
void DecodeMaskedRow(const std::uint8_t* row, int bitCount, std::size_t width, const Channel (&channels)[4],
                     std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t pixel = 0;
        if (bitCount == 16) {
            // 16-bit pixels are little-endian words, put together a byte at a time.
            pixel = std::uint32_t{row[2 * x]} | (std::uint32_t{row[2 * x + 1]} << 8);
        } else {
            std::memcpy(&pixel, row + 4 * x, 4);
        }
        const std::uint32_t alpha = channels[3].mask != 0 ? channels[3].Of(pixel) : 255;
        const std::uint32_t rgba = Rgba(channels[0].Of(pixel), channels[1].Of(pixel), channels[2].Of(pixel), alpha);
        std::memcpy(out + 4 * x, &rgba, 4);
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
    // A 24-bit pixel has no fourth byte, whatever masks the header gives.
    const bool alpha = header.bitCount == 32 && masks[3] != 0;
    // Standard masks mean the bytes are blue, green, red and alpha in order. The byte-wise
    // converter takes those without a per-channel lookup; any other masks go through Channel.
    const bool bytewise = header.bitCount == 24 || (header.bitCount == 32 && masks[0] == 0xFF0000 &&
                                                    masks[1] == 0xFF00 && masks[2] == 0xFF &&
                                                    (masks[3] == 0 || masks[3] == 0xFF000000u));
    const Channel channels[4] = {Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), Channel(masks[3])};
    // 16 bits with channels of 8 bits or fewer, as every writer makes them.
    pixel_rows::Channel16 narrow[4];
    // The 16-bit word path needs every channel to fit the scaled table. A channel of 9 bits or
    // more sends the picture to DecodeMaskedRow.
    bool allNarrow = header.bitCount == 16;
    for (int c = 0; c < 4; ++c) {
        allNarrow = allNarrow && channels[c].bits <= 8;
        narrow[c] = {static_cast<std::uint16_t>(channels[c].mask), channels[c].shift, channels[c].bits};
    }
    DecodedPicture picture;
    StartRows(picture, shape);
    const std::size_t width = static_cast<std::size_t>(shape.width);
    std::vector<std::uint8_t> colourRow(width * 4);
    for (std::uint64_t top = 0; top < shape.rows; ++top) {
        const std::uint8_t* row = StoredRow(*rows, shape, top);
        // The fastest converter that fits is chosen. DecodeMaskedRow is left with 32-bit pictures
        // that have other masks and 16-bit ones with a wide channel.
        if (header.bitCount == 24) {
            pixel_rows::FromBgr(row, width, colourRow.data());
        } else if (bytewise) {
            pixel_rows::FromBgra(row, width, alpha, colourRow.data());
        } else if (allNarrow) {
            pixel_rows::FromWords16(row, width, narrow, colourRow.data());
        } else {
            DecodeMaskedRow(row, header.bitCount, width, channels, colourRow.data());
        }
        AppendRow(picture.rgba, colourRow.data(), colourRow.size());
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
    // The reader still stands at the colour table here, where ReadHeader left it. ReadIndexed
    // reads the table from that point, while ReadDirect seeks straight to offBits.
    return shape->indexed ? ReadIndexed(reader, header, *shape) : ReadDirect(reader, header, *shape);
}
