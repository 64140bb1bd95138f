#include "imaging/bmp_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "base/byte_reader.h"
#include "imaging/file_image_check.h"

namespace {

constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint16_t kBmSignature = 0x4D42;  // "BM" read little-endian
constexpr std::uint32_t kFullTable = 256;
constexpr std::uint64_t kNormalOffBits = kFileHeaderBytes + kInfoHeaderBytes + 4 * kFullTable;  // 1078

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;

// What the reader takes from the headers, whichever kind they are.
struct Header {
    std::uint32_t offBits = 0;
    std::uint32_t infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // below 0: rows stored top-down
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t clrUsed = 0;
    bool core = false;        // 12-byte header: 3-byte table entries, no more fields
};

bool SeekTo(ByteReader& reader, std::uint64_t position) {
    return position <= SIZE_MAX && reader.seek(static_cast<std::size_t>(position));
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Reads both headers; the reader is left at the end of the info header.
Result<void> ReadHeader(ByteReader& reader, Header& header) {
    std::uint16_t type = 0;
    if (!reader.read_u16le(&type)) {
        return Fail("truncated file header");
    }
    if (type != kBmSignature) {
        return Fail("not a BMP file (no \"BM\")");
    }
    // bfSize and the reserved fields are skipped: bfSize is never trusted.
    if (!reader.skip(8) || !reader.read_u32le(&header.offBits) || !reader.read_u32le(&header.infoSize)) {
        return Fail("truncated file header");
    }

    if (header.infoSize == kCoreHeaderBytes) {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        std::uint16_t planes = 0;
        std::uint16_t bitCount = 0;
        if (!reader.read_u16le(&width) || !reader.read_u16le(&height) || !reader.read_u16le(&planes) ||
            !reader.read_u16le(&bitCount)) {
            return Fail("truncated info header");
        }
        header.core = true;
        header.width = width;
        header.height = height;
        header.bitCount = bitCount;
        return Done{};
    }
    // Every later header (52 to 124 bytes) begins with the 40-byte one.
    if (header.infoSize < kInfoHeaderBytes) {
        return Fail("info header of " + std::to_string(header.infoSize) + " bytes not supported");
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    if (!reader.read_u32le(&width) || !reader.read_u32le(&height) || !reader.read_u16le(&planes) ||
        !reader.read_u16le(&bitCount) || !reader.read_u32le(&compression) ||
        !reader.skip(12) ||  // image size, resolution
        !reader.read_u32le(&clrUsed) || !SeekTo(reader, kFileHeaderBytes + header.infoSize)) {
        return Fail("truncated info header");
    }
    header.width = static_cast<std::int32_t>(width);
    header.height = static_cast<std::int32_t>(height);
    header.bitCount = bitCount;
    header.compression = compression;
    header.clrUsed = clrUsed;
    return Done{};
}

// Entries of the colour table: the full 256 where they lie before bfOffBits,
// otherwise biClrUsed (0 meaning 256), never more than lie before bfOffBits.
std::uint32_t TableEntries(const Header& header) {
    const std::uint64_t tableStart = kFileHeaderBytes + header.infoSize;
    const std::uint64_t entryBytes = header.core ? 3 : 4;
    const std::uint64_t room = (header.offBits - tableStart) / entryBytes;
    if (room >= kFullTable) {
        return kFullTable;
    }
    const std::uint64_t wanted = header.clrUsed == 0 ? kFullTable : header.clrUsed;
    return static_cast<std::uint32_t>(std::min(wanted, room));
}

// Decodes RLE8 data into `rows` rows of `stride` bytes, `rowAt(y)` giving the
// start of the y-th row in the file's order. Any run outside the picture, and
// data that ends before its end-of-picture mark, makes the file corrupt.
template <typename RowAt>
Result<void> DecodeRle8(ByteReader& reader, std::uint64_t width, std::uint64_t rows, RowAt rowAt) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    for (;;) {
        std::uint8_t count = 0;
        std::uint8_t value = 0;
        if (!reader.read_u8(&count) || !reader.read_u8(&value)) {
            return Fail("RLE8 data ends early");
        }
        if (count != 0) {
            if (y >= rows) {
                return Fail("RLE8 run past the end of the picture");
            }
            if (x + count > width) {
                return Fail("RLE8 run past the end of a row");
            }
            std::memset(rowAt(y) + x, value, count);
            x += count;
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of picture
            return Done{};
        case 2: {  // delta: move right and up (in stored rows)
            std::uint8_t right = 0;
            std::uint8_t up = 0;
            if (!reader.read_u8(&right) || !reader.read_u8(&up)) {
                return Fail("RLE8 data ends early");
            }
            x += right;
            y += up;
            if (x > width || y > rows) {
                return Fail("RLE8 delta past the picture");
            }
            break;
        }
        default: {  // absolute run of literal pixels, padded to an even length
            const std::uint64_t length = value;
            if (y >= rows) {
                return Fail("RLE8 run past the end of the picture");
            }
            if (x + length > width) {
                return Fail("RLE8 run past the end of a row");
            }
            std::span<const std::uint8_t> literal;
            if (!reader.take(static_cast<std::size_t>(length + (length & 1)), &literal)) {
                return Fail("RLE8 data ends early");
            }
            std::memcpy(rowAt(y) + x, literal.data(), static_cast<std::size_t>(length));
            x += length;
            break;
        }
        }
    }
}

// The 40-byte info header of the normalised picture: the file's own fields
// where it has them, with what normalising changed written over them.
void WriteInfoHeader(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes, const Header& header,
                     std::uint32_t entries, std::uint64_t rows, std::uint64_t pixelBytes) {
    constexpr std::size_t at = kFileHeaderBytes;
    if (!header.core) {
        std::memcpy(out.data() + at, bytes.data() + at, kInfoHeaderBytes);
    } else {
        Put16(out, at + 12, 1);  // planes
    }
    Put32(out, at + 0, kInfoHeaderBytes);
    Put32(out, at + 4, static_cast<std::uint32_t>(header.width));
    Put32(out, at + 8, static_cast<std::uint32_t>(rows));
    Put16(out, at + 14, 8);
    Put32(out, at + 16, kCompressionNone);
    // The image size of compressed data no longer applies; a plain file keeps its own.
    if (header.core || header.compression != kCompressionNone) {
        Put32(out, at + 20, static_cast<std::uint32_t>(pixelBytes));
    }
    // Colours used: the entries the file held, so a palette open can take only those.
    const std::uint32_t clrUsed = entries < kFullTable ? entries : (header.clrUsed == kFullTable ? kFullTable : 0);
    Put32(out, at + 32, clrUsed);
}

Result<BmpPicture> ReadEightBit(std::span<const std::uint8_t> bytes, ByteReader& reader, const Header& header,
                                std::uint64_t maxPixelBytes) {
    const int bitCount = 8;
    if (header.compression != kCompressionNone && header.compression != kCompressionRle8) {
        return Fail("compression " + std::to_string(header.compression) + " not supported");
    }
    if (header.width <= 0) {
        return Fail("width " + std::to_string(header.width) + " not supported");
    }
    if (header.height == 0) {
        return Fail("height 0 not supported");
    }
    const bool topDown = header.height < 0;
    const std::uint64_t rows = static_cast<std::uint64_t>(topDown ? -header.height : header.height);
    const std::uint64_t stride = (static_cast<std::uint64_t>(header.width) + 3) / 4 * 4;
    const std::uint64_t pixelBytes = stride * rows;  // both under 2^32: no overflow
    if (pixelBytes > maxPixelBytes) {
        return Fail("picture too large to hold (" + std::to_string(header.width) + " x " + std::to_string(rows) + ")");
    }

    const std::uint64_t tableStart = kFileHeaderBytes + header.infoSize;
    if (header.offBits < tableStart) {
        return Fail("bfOffBits " + std::to_string(header.offBits) + " points into the headers");
    }
    const std::uint32_t entries = TableEntries(header);
    if (entries == 0) {
        return Fail("no colour table");
    }
    std::span<const std::uint8_t> table;
    if (!reader.take(entries * (header.core ? 3u : 4u), &table)) {
        return Fail("truncated colour table");
    }
    if (!SeekTo(reader, header.offBits)) {
        return Fail("truncated: the pixels start past the end of the file");
    }

    BmpPicture result;
    result.bitCount = bitCount;
    result.tableEntries = entries;
    std::span<const std::uint8_t> plainRows;
    const bool plain = header.compression == kCompressionNone;
    if (plain && !reader.take(static_cast<std::size_t>(pixelBytes), &plainRows)) {
        return Fail("truncated: the rows need " + std::to_string(pixelBytes) + " bytes, the file holds " +
                    std::to_string(reader.remaining()));
    }

    std::vector<std::uint8_t>& out = result.fileImage;
    out.assign(static_cast<std::size_t>(kNormalOffBits + pixelBytes), 0);
    std::uint8_t* pixels = out.data() + kNormalOffBits;
    // Row y in the file's order lands at its bottom-up place.
    auto rowAt = [&](std::uint64_t y) {
        return pixels + static_cast<std::size_t>((topDown ? rows - 1 - y : y) * stride);
    };
    if (plain) {
        for (std::uint64_t y = 0; y < rows; ++y) {
            std::memcpy(rowAt(y), plainRows.data() + y * stride, static_cast<std::size_t>(stride));
        }
    } else if (const Result<void> decoded = DecodeRle8(reader, static_cast<std::uint64_t>(header.width), rows, rowAt);
               !decoded) {
        return decoded.error();
    }

    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    std::memcpy(out.data() + 6, bytes.data() + 6, 4);  // reserved fields as the file has them
    Put32(out, 10, static_cast<std::uint32_t>(kNormalOffBits));
    WriteInfoHeader(out, bytes, header, entries, rows, pixelBytes);
    std::uint8_t* colorTable = out.data() + kFileHeaderBytes + kInfoHeaderBytes;
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (header.core) {
            std::memcpy(colorTable + 4 * i, table.data() + 3 * i, 3);  // reserved byte stays 0
        } else {
            std::memcpy(colorTable + 4 * i, table.data() + 4 * i, 4);
        }
    }
    return result;
}

bool IsOtherSupportedDepth(std::uint16_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Pictures of other depths are used only to be refused for their depth; they
// keep the checks and the byte-for-byte form they always had.
Result<BmpPicture> ReadOtherDepth(std::span<const std::uint8_t> bytes, const Header& header) {
    const int bitCount = header.bitCount;
    if (!IsOtherSupportedDepth(header.bitCount)) {
        return Fail(std::to_string(header.bitCount) + " bits per pixel not supported");
    }
    if (bytes.size() > UINT32_MAX) {
        return Fail("file too large");
    }
    if (const Result<void> usable = CheckFileImage(bytes); !usable) {
        return usable.error();
    }
    BmpPicture result;
    result.bitCount = bitCount;
    result.tableEntries = bitCount <= 8 ? (1u << bitCount) : 0;
    result.fileImage.assign(bytes.begin(), bytes.end());
    return result;
}

}  // namespace

Result<BmpPicture> ReadBmpFile(std::span<const std::uint8_t> bytes) {
    return ReadBmpFile(bytes, kMaxDecodedPixelBytes);
}

Result<BmpPicture> ReadBmpFile(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    ByteReader reader(bytes);
    Header header;
    if (const Result<void> read = ReadHeader(reader, header); !read) {
        return read.error();
    }
    if (header.bitCount != 8) {
        return ReadOtherDepth(bytes, header);
    }
    return ReadEightBit(bytes, reader, header, std::min(maxPixelBytes, kMaxDecodedPixelBytes));
}
