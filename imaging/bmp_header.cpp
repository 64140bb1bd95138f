/*
 * Reads the 14-byte file header and whichever info header follows it into a bmp::Header, and from
 * that locates the colour table and the pixels. ReadHeader branches on the info header's length. A
 * length of 12 goes to ReadCoreHeader; 40 and more are read inline and then handed to ReadMasks,
 * which finds any colour masks and sets tableStart. When ReadHeader succeeds, the reader stands at
 * tableStart and offBits is known not to lie before it. TableEntries relies on that, and the
 * colour table is then taken with ReadColorTable before SeekToPixels moves on to the rows.
 */
#include "imaging/bmp_header.h"

#include <algorithm>
#include <string>

namespace bmp {

namespace {

constexpr std::uint16_t kBmSignature = 0x4D42;  // "BM" read little-endian
// The OS/2 header of this length carries fields of its own where the
// Windows ones of 52 bytes and more carry the colour masks.
constexpr std::uint32_t kOs2HeaderBytes = 64;
constexpr std::uint32_t kV2HeaderBytes = 52;  // adds the red, green and blue masks
constexpr std::uint32_t kV3HeaderBytes = 56;  // adds the alpha mask

// Reads the four 16-bit fields of the 12-byte core header; planes is read only to step past it.
// Core widths and heights are unsigned, so a core picture never has a negative height. Its table
// follows at byte 26.
Result<void> ReadCoreHeader(ByteReader& reader, Header& header) {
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
    header.tableStart = kFileHeaderBytes + kCoreHeaderBytes;
    return Done{};
}

// The masks inside a 52-byte header or longer, or right after a 40-byte one.
Result<void> ReadMasks(ByteReader& reader, Header& header) {
    // Example: a 40-byte header with compression 3 has infoEnd 54 and reads three masks from bytes
    // 54 to 65, so tableStart becomes 66. With compression 6, a fourth mask moves it to 70.
    const std::uint64_t infoEnd = kFileHeaderBytes + header.infoSize;
    // The masks lie at byte 54 in every header of 52 bytes or more except the 64-byte one,
    // whatever the compression. A 52-byte header holds three of them; one of 56 bytes or more
    // holds four.
    const bool inHeader = header.infoSize >= kV2HeaderBytes && header.infoSize != kOs2HeaderBytes;
    const bool bitFields =
        header.compression == kCompressionBitFields || header.compression == kCompressionAlphaBitFields;
    header.tableStart = infoEnd;
    if (inHeader) {
        const int count = header.infoSize >= kV3HeaderBytes ? 4 : 3;
        if (!SeekTo(reader, kFileHeaderBytes + kInfoHeaderBytes)) {
            return Fail("truncated info header");
        }
        for (int i = 0; i < count; ++i) {
            if (!reader.read_u32le(&header.masks[i])) {
                return Fail("truncated info header");
            }
        }
        header.hasMasks = true;
    } else if (bitFields && header.infoSize == kInfoHeaderBytes) {
        const int count = header.compression == kCompressionAlphaBitFields ? 4 : 3;
        if (!SeekTo(reader, infoEnd)) {
            return Fail("truncated info header");
        }
        for (int i = 0; i < count; ++i) {
            if (!reader.read_u32le(&header.masks[i])) {
                return Fail("truncated colour masks");
            }
        }
        header.tableStart = infoEnd + 4u * static_cast<unsigned>(count);
        header.hasMasks = true;
    }
    // The mask reads may leave the reader short of tableStart, and callers expect the reader at
    // the table. This seek also refuses a file that ends before the table.
    if (!SeekTo(reader, header.tableStart)) {
        return Fail("truncated info header");
    }
    return Done{};
}

}  // namespace

// Positions that do not fit size_t are refused before narrowing, so a 64-bit offset is never cut
// down to a smaller one that might seek.
bool SeekTo(ByteReader& reader, std::uint64_t position) {
    return position <= SIZE_MAX && reader.seek(static_cast<std::size_t>(position));
}

Result<void> ReadHeader(ByteReader& reader, Header& header) {
    std::uint16_t type = 0;
    // The file header is 2 bytes of signature, 8 skipped bytes and 4 of offBits; infoSize is the
    // first field of the info header.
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
        if (const Result<void> core = ReadCoreHeader(reader, header); !core) {
            return core;
        }
    } else {
        // Every later header (52 to 124 bytes) begins with the 40-byte one.
        if (header.infoSize < kInfoHeaderBytes) {
            return Fail("info header of " + std::to_string(header.infoSize) + " bytes not supported");
        }
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint16_t planes = 0;
        // Fields after clrUsed are never read. The seek to the end of the info header passes over
        // them, and it fails when the file is shorter than infoSize claims.
        if (!reader.read_u32le(&width) || !reader.read_u32le(&height) || !reader.read_u16le(&planes) ||
            !reader.read_u16le(&header.bitCount) || !reader.read_u32le(&header.compression) ||
            !reader.skip(12) ||  // image size, resolution
            !reader.read_u32le(&header.clrUsed) || !SeekTo(reader, kFileHeaderBytes + header.infoSize)) {
            return Fail("truncated info header");
        }
        // The file's fields are signed 32-bit, so the int32 cast keeps a negative height negative
        // once widened, e.g. 0xFFFFFF00 becomes -256.
        header.width = static_cast<std::int32_t>(width);
        header.height = static_cast<std::int32_t>(height);
        if (const Result<void> masks = ReadMasks(reader, header); !masks) {
            return masks;
        }
    }
    // This check keeps offBits - tableStart in TableEntries from wrapping below zero.
    if (header.offBits < header.tableStart) {
        return Fail("bfOffBits " + std::to_string(header.offBits) + " points into the headers");
    }
    return Done{};
}

std::uint32_t TableEntries(const Header& header) {
    // Because the shift is capped at 8, depths above 8 still count a full table of 256.
    const std::uint64_t full = std::uint64_t{1} << std::min<std::uint16_t>(header.bitCount, 8);
    const std::uint64_t entryBytes = header.core ? 3 : 4;
    // Example: an 8-bit picture with tableStart 54 and offBits 1078 has room 256, so it gets all
    // 256 entries whatever clrUsed says. With offBits 94, room is 10, so clrUsed 0 and clrUsed 16
    // both give 10.
    const std::uint64_t room = (header.offBits - header.tableStart) / entryBytes;
    if (room >= full) {
        return static_cast<std::uint32_t>(full);
    }
    const std::uint64_t wanted = header.clrUsed == 0 ? full : std::min<std::uint64_t>(header.clrUsed, full);
    return static_cast<std::uint32_t>(std::min(wanted, room));
}

Result<void> ReadColorTable(ByteReader& reader, const Header& header, std::uint32_t entries,
                            std::span<const std::uint8_t>* table) {
    // Fails when fewer bytes remain than the entries need, rather than giving a shorter table.
    if (!reader.take(std::size_t{entries} * (header.core ? 3u : 4u), table)) {
        return Fail("truncated colour table");
    }
    return Done{};
}

Result<void> SeekToPixels(ByteReader& reader, const Header& header) {
    if (!SeekTo(reader, header.offBits)) {
        return Fail("truncated: the pixels start past the end of the file");
    }
    return Done{};
}

std::uint32_t TableColor(const Header& header, std::span<const std::uint8_t> table, std::uint32_t i) {
    const std::size_t at = std::size_t{i} * (header.core ? 3u : 4u);
    // For 4-byte entries, the reserved byte lands in the top byte of the result. The value is
    // therefore 0x00RRGGBB only after a core header, or once the caller masks it with 0xFFFFFF.
    const std::uint32_t reserved = header.core ? 0u : std::uint32_t{table[at + 3]} << 24;
    return reserved | (std::uint32_t{table[at + 2]} << 16) | (std::uint32_t{table[at + 1]} << 8) | table[at];
}

}  // namespace bmp
