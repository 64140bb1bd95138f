/*
 * Reads .bmp bytes, and the header read first decides the route through the file. An 8-bit picture
 * goes through ReadEightBit: it checks the header, bounds the pixel size, takes the colour table,
 * seeks to the pixels and then builds a fresh file image. Other supported depths are checked and
 * copied unchanged. The 8-bit image is built pixels first in a zero-filled buffer, and the file
 * header, info header and table are then written over its front. IsNormalEightBitFile tests that
 * same form from the headers and sizes alone, and ReadBmpColorTable reuses the header and table
 * steps without reaching the pixels.
 */
#include "imaging/bmp_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "base/byte_reader.h"
#include "imaging/bmp_header.h"
#include "imaging/bmp_rle.h"
#include "imaging/file_image_check.h"

namespace {

using bmp::Header;
using bmp::kCompressionNone;
using bmp::kCompressionRle8;
using bmp::kFileHeaderBytes;
using bmp::kInfoHeaderBytes;

// A full 8-bit table has 256 entries of four bytes each, which gives the 1024 table bytes counted
// in kNormalOffBits.
constexpr std::uint32_t kFullTable = 256;
constexpr std::uint64_t kNormalOffBits = kFileHeaderBytes + kInfoHeaderBytes + 4 * kFullTable;  // 1078

// Writes the low 16 bits of value little-endian at offset at. Nothing is checked here, so the
// caller must have sized out to hold them.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes least significant byte first: 1078 (0x436) lands as 36 04 00 00.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// What an 8-bit picture's headers must say before its table or pixels are
// looked at.
Result<void> CheckEightBitHeader(const Header& header) {
    // Only uncompressed and RLE8 data are rebuilt. A negative height passes because it marks
    // top-down rows, but a zero or negative width does not.
    if (header.compression != kCompressionNone && header.compression != kCompressionRle8) {
        return Fail("compression " + std::to_string(header.compression) + " not supported");
    }
    if (header.width <= 0) {
        return Fail("width " + std::to_string(header.width) + " not supported");
    }
    if (header.height == 0) {
        return Fail("height 0 not supported");
    }
    return Done{};
}

// The colour table of an 8-bit picture; the reader is left after it.
Result<std::uint32_t> TakeEightBitTable(ByteReader& reader, const Header& header,
                                        std::span<const std::uint8_t>* table) {
    // TableEntries decides from the header how many entries the file holds. Zero is refused, so
    // tableEntries of an 8-bit result is never 0.
    const std::uint32_t entries = bmp::TableEntries(header);
    if (entries == 0) {
        return Fail("no colour table");
    }
    // ReadColorTable sets table to a view into the bytes and leaves the reader after it, which is
    // where SeekToPixels then starts.
    if (const Result<void> taken = bmp::ReadColorTable(reader, header, entries, table); !taken) {
        return taken.error();
    }
    return entries;
}

// The 40-byte info header of the normalised picture: the file's own fields
// where it has them, with what normalising changed written over them.
void WriteInfoHeader(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes, const Header& header,
                     std::uint32_t entries, std::uint64_t rows, std::uint64_t pixelBytes) {
    constexpr std::size_t at = kFileHeaderBytes;
    // A longer info header keeps its own first 40 bytes (resolution, important colours and the
    // like) and loses the rest. A core header has none of these fields, so they stay zero from the
    // zero-filled buffer and only planes needs setting.
    if (!header.core) {
        std::memcpy(out.data() + at, bytes.data() + at, kInfoHeaderBytes);
    } else {
        Put16(out, at + 12, 1);  // planes
    }
    // These are overwritten whatever the file said: size 40, height as a positive row count
    // because the rows are now bottom-up, 8 bits, and no compression.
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
    if (const Result<void> usable = CheckEightBitHeader(header); !usable) {
        return usable.error();
    }
    const bool topDown = header.height < 0;
    // A top-down picture has a negative height, and rows is its magnitude.
    const std::uint64_t rows = static_cast<std::uint64_t>(topDown ? -header.height : header.height);
    // Rows are padded to a multiple of four bytes: width 5 gives stride 8, width 8 stays 8, and
    // with 3 rows pixelBytes is 24.
    const std::uint64_t stride = (static_cast<std::uint64_t>(header.width) + 3) / 4 * 4;
    const std::uint64_t pixelBytes = stride * rows;  // both under 2^32: no overflow
    // The limit is checked before the table is read or the output is allocated. By this point
    // maxPixelBytes is already at most kMaxDecodedPixelBytes.
    if (pixelBytes > maxPixelBytes) {
        return Fail("picture too large to hold (" + std::to_string(header.width) + " x " + std::to_string(rows) + ")");
    }
    std::span<const std::uint8_t> table;
    const Result<std::uint32_t> entries = TakeEightBitTable(reader, header, &table);
    if (!entries) {
        return entries.error();
    }
    // Positions the reader at the pixel data the header points to.
    if (const Result<void> moved = bmp::SeekToPixels(reader, header); !moved) {
        return moved.error();
    }

    BmpPicture result;
    result.bitCount = bitCount;
    result.tableEntries = *entries;
    std::span<const std::uint8_t> plainRows;
    const bool plain = header.compression == kCompressionNone;
    // Plain data must supply all pixelBytes; the rows are only viewed here and are copied once the
    // output exists. RLE data is left to DecodeRle, since its length is not known in advance.
    if (plain && !reader.take(static_cast<std::size_t>(pixelBytes), &plainRows)) {
        return Fail("truncated: the rows need " + std::to_string(pixelBytes) + " bytes, the file holds " +
                    std::to_string(reader.remaining()));
    }

    std::vector<std::uint8_t>& out = result.fileImage;
    // The buffer is zero-filled, so the table's unused entries, the core header's missing fields
    // and any pixels an RLE stream skips all read as 0.
    out.assign(static_cast<std::size_t>(kNormalOffBits + pixelBytes), 0);
    std::uint8_t* pixels = out.data() + kNormalOffBits;
    // Row y in the file's order lands at its bottom-up place.
    std::uint8_t* firstRow = pixels + (topDown ? (rows - 1) * stride : 0);
    const std::ptrdiff_t rowStep = topDown ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
    // Bottom-up plain rows already have the target layout, so they are copied in one block.
    if (plain && !topDown) {
        std::memcpy(pixels, plainRows.data(), static_cast<std::size_t>(pixelBytes));
    } else if (plain) {
        for (std::uint64_t y = 0; y < rows; ++y) {
            std::memcpy(firstRow + static_cast<std::ptrdiff_t>(y) * rowStep, plainRows.data() + y * stride,
                        static_cast<std::size_t>(stride));
        }
    } else if (const Result<void> decoded = bmp::DecodeRle(reader, bmp::RleKind::kRle8,
                                                           static_cast<std::uint64_t>(header.width), rows, firstRow,
                                                           rowStep);
               !decoded) {
        // A fault anywhere in the RLE stream refuses the whole picture, and no partial image is
        // returned.
        return decoded.error();
    }

    // The headers are written last, over the zeroed front of the buffer. bfSize is the built
    // image's own size and never the value the file gave.
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    std::memcpy(out.data() + 6, bytes.data() + 6, 4);  // reserved fields as the file has them
    Put32(out, 10, static_cast<std::uint32_t>(kNormalOffBits));
    WriteInfoHeader(out, bytes, header, *entries, rows, pixelBytes);
    std::uint8_t* colorTable = out.data() + kFileHeaderBytes + kInfoHeaderBytes;
    // Only the entries the file holds are copied. A core table stores three bytes an entry and is
    // widened to four; an info table is copied as it stands.
    for (std::uint32_t i = 0; i < *entries; ++i) {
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
Result<void> CheckOtherDepth(std::span<const std::uint8_t> bytes, const Header& header) {
    if (!IsOtherSupportedDepth(header.bitCount)) {
        return Fail(std::to_string(header.bitCount) + " bits per pixel not supported");
    }
    // Files whose length does not fit in 32 bits are refused before CheckFileImage sees them.
    if (bytes.size() > UINT32_MAX) {
        return Fail("file too large");
    }
    return CheckFileImage(bytes);
}

Result<BmpPicture> ReadOtherDepth(std::span<const std::uint8_t> bytes, const Header& header) {
    if (const Result<void> usable = CheckOtherDepth(bytes, header); !usable) {
        return usable.error();
    }
    BmpPicture result;
    result.bitCount = header.bitCount;
    // 1 and 4 bits report their full table sizes, 2 and 16; deeper pictures report no table.
    result.tableEntries = header.bitCount <= 8 ? (1u << header.bitCount) : 0;
    // Copied byte for byte, because these depths are not normalised.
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
    if (const Result<void> read = bmp::ReadHeader(reader, header); !read) {
        return read.error();
    }
    if (header.bitCount != 8) {
        return ReadOtherDepth(bytes, header);
    }
    // std::min stops a caller's larger limit from raising the built-in cap, while a smaller one
    // lowers it.
    return ReadEightBit(bytes, reader, header, std::min(maxPixelBytes, kMaxDecodedPixelBytes));
}

bool IsNormalEightBitFile(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    Header header;
    // Each condition matches what ReadEightBit writes: a 40-byte info header, 8 bits, no
    // compression, pixels at 1078, a positive width, a positive (bottom-up) height, and clrUsed of
    // 0 or 256.
    if (!bmp::ReadHeader(reader, header) || header.core || header.infoSize != kInfoHeaderBytes ||
        header.bitCount != 8 || header.compression != kCompressionNone || header.offBits != kNormalOffBits ||
        header.width <= 0 || header.height <= 0 || (header.clrUsed != 0 && header.clrUsed != kFullTable)) {
        return false;
    }
    const std::uint64_t stride = (static_cast<std::uint64_t>(header.width) + 3) / 4 * 4;
    // Both factors are below 2^32, so the product cannot overflow 64 bits.
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(header.height);
    std::uint32_t bfSize = 0;
    // bfSize is read only to compare it. The file must be exactly headers, table and rows, and say
    // so itself: width 10 and height 2 give stride 12, 24 pixel bytes and 1102 bytes in all.
    return reader.seek(2) && reader.read_u32le(&bfSize) && pixelBytes <= kMaxDecodedPixelBytes &&
           bytes.size() == kNormalOffBits + pixelBytes && bfSize == bytes.size();
}

Result<BmpColorTable> ReadBmpColorTable(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    Header header;
    if (const Result<void> read = bmp::ReadHeader(reader, header); !read) {
        return read.error();
    }
    BmpColorTable result;
    result.bitCount = header.bitCount;
    // Other depths go through the same checks ReadBmpFile applies and come back with bitCount set
    // and no colours.
    if (header.bitCount != 8) {
        if (const Result<void> usable = CheckOtherDepth(bytes, header); !usable) {
            return usable.error();
        }
        return result;
    }
    // Only the header checks and the table read run here; SeekToPixels and DecodeRle are never
    // reached.
    if (const Result<void> usable = CheckEightBitHeader(header); !usable) {
        return usable.error();
    }
    std::span<const std::uint8_t> table;
    const Result<std::uint32_t> entries = TakeEightBitTable(reader, header, &table);
    if (!entries) {
        return entries.error();
    }
    // There is one colour for each entry the file holds, not a padded 256.
    for (std::uint32_t i = 0; i < *entries; ++i) {
        result.colors.push_back(bmp::TableColor(header, table, i));
    }
    return result;
}
