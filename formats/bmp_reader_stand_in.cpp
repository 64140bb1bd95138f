/*
 * Parses a BMP's headers from a byte span and, only for an 8-bit picture, copies its colour table
 * into a zero-filled 1078-byte image at offset 54. Any failure sets `error` and returns at once,
 * while a picture of another depth returns its bit count with an empty image and no error.
 */
#include "formats/bmp_reader_stand_in.h"

#include <algorithm>

#include "formats/byte_reader.h"

// Only what the palette reader needs: the headers and the colour table.
BmpReadResult ReadBmpFile(std::span<const BYTE> bytes) {
    BmpReadResult result;
    ByteReader reader(bytes);
    std::uint32_t infoSize = 0;
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t compression = 0, clrUsed = 0;
    std::int32_t width = 0, height = 0;
    std::uint32_t w = 0, h = 0;
    if (!reader.match("BM")) {
        result.error = "not a BMP file";
        return result;
    }
    // The 12 bytes skipped finish the 14-byte file header after "BM".
    if (!reader.skip(12) || !reader.read_u32le(&infoSize)) {
        result.error = "the file ends inside its header";
        return result;
    }
    if (infoSize < 40) {
        result.error = "unsupported header";
        return result;
    }
    // Skipping infoSize - 40 cannot wrap, as smaller sizes were refused above, and it leaves the
    // reader on the colour table.
    if (!reader.read_u32le(&w) || !reader.read_u32le(&h) || !reader.read_u16le(&planes) ||
        !reader.read_u16le(&bitCount) || !reader.read_u32le(&compression) || !reader.skip(12) ||
        !reader.read_u32le(&clrUsed) || !reader.skip(4) || !reader.skip(infoSize - 40)) {
        result.error = "the file ends inside its header";
        return result;
    }
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    (void)width;
    (void)height;
    result.bitCount = bitCount;
    if (bitCount != 8) {
        return result;
    }
    // A colour-used count of 0 means 256; e.g. 16 gives 16 entries and 64 table bytes, with the
    // other 240 entries staying zero.
    const std::uint32_t entries = clrUsed == 0 ? 256 : clrUsed;
    if (entries > 256) {
        result.error = "the colour table claims more than 256 entries";
        return result;
    }
    std::span<const std::uint8_t> table;
    if (!reader.take(entries * 4, &table)) {
        result.error = "the file ends inside its colour table";
        return result;
    }
    result.fileImage.assign(54 + 1024, 0);
    std::copy(table.begin(), table.end(), result.fileImage.begin() + 54);
    result.tableEntries = entries;
    return result;
}
