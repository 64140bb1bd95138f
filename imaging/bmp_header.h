// The headers of a .bmp file, whichever of their kinds it has (the 12-byte
// core header, the 40-byte info header and every longer one), read into one
// description, and the colour table they locate. The two .bmp readers share
// them: the 8-bit one of the picture record and the one of every depth.
#pragma once

#include <cstdint>
#include <span>

#include "base/byte_reader.h"
#include "base/result.h"

namespace bmp {

constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

struct Header {
    std::uint32_t offBits = 0;
    std::uint32_t infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // below 0: rows stored top-down
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t clrUsed = 0;
    bool core = false;  // 12-byte header: 3-byte table entries, no more fields
    // Where the colour table starts: after the info header and, for bit
    // fields in a 40-byte header, after the masks that follow it.
    std::uint64_t tableStart = 0;
    // Red, green, blue and alpha masks as the header gives them (0: none).
    // Only the 52-byte header and longer, or masks after a 40-byte one, have them.
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool hasMasks = false;
};

// Reads both headers, and the masks that follow a 40-byte one; the reader is
// left at the start of the colour table.
Result<void> ReadHeader(ByteReader& reader, Header& header);

// Entries of the colour table at `bitCount` bits (8 or less): the full
// 2^bitCount where they lie before bfOffBits, otherwise biClrUsed (0 meaning
// the full table, never more), never more than lie before bfOffBits.
std::uint32_t TableEntries(const Header& header);

// Takes the `entries` entries of the colour table as they stand (3 bytes
// each after a core header, 4 otherwise: blue, green, red, reserved). No
// entries is no table: a refusal when the depth needs one is the caller's.
Result<void> ReadColorTable(ByteReader& reader, const Header& header, std::uint32_t entries,
                            std::span<const std::uint8_t>* table);

// The colour of entry `i` of a table taken above, as 0x00RRGGBB.
std::uint32_t TableColor(const Header& header, std::span<const std::uint8_t> table, std::uint32_t i);

// Moves the reader to bfOffBits, where the pixels start.
Result<void> SeekToPixels(ByteReader& reader, const Header& header);

bool SeekTo(ByteReader& reader, std::uint64_t position);

}  // namespace bmp
