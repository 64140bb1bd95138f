// Reads a .bmp file that came from outside the program. 8-bit pictures of
// every common kind (short colour tables, the old 12-byte core header and the
// longer info headers, a gap before the pixels, top-down rows, RLE8) come out
// in the one form the editor's picture record works on: a 40-byte info
// header, a 256-entry colour table, bottom-up uncompressed rows of the
// standard length, and the pixels right after the table. Every read is bounded
// by the bytes given; bfSize is never trusted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

struct BmpPicture {
    std::vector<std::uint8_t> fileImage;  // the file in the editor's one form (starts with "BM")
    std::uint32_t tableEntries = 0;       // colour-table entries the file itself holds (1..256 for 8-bit)
    int bitCount = 0;                     // bits per pixel from the header
};

// 8-bit files are normalised as above; biClrUsed of the result is the number
// of entries the file held when that is below 256, so the record keeps it.
// Files of other depths come back byte for byte when CheckFileImage
// accepts them, as the editor has always loaded them.
Result<BmpPicture> ReadBmpFile(std::span<const std::uint8_t> bytes);

// True when the bytes already are an 8-bit picture in the one form above, so
// that ReadBmpFile would give them back byte for byte: a caller that holds
// them in memory of its own can use them where they lie.
bool IsNormalEightBitFile(std::span<const std::uint8_t> bytes);

// The most pixel bytes a picture may decode to; larger ones are refused
// before anything is allocated for them.
constexpr std::uint64_t kMaxDecodedPixelBytes = std::uint64_t{256} << 20;

// The same with another limit: a fuzzer keeps its pictures small with it, so
// that it spends its time on the file structure rather than on filling memory.
Result<BmpPicture> ReadBmpFile(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes);

// What reading only the palette of a .bmp file takes from it.
struct BmpColorTable {
    int bitCount = 0;                   // bits per pixel from the header
    std::vector<std::uint32_t> colors;  // the entries the file holds, all four bytes as they stand; only at 8 bits
};

// The colour table of an 8-bit file needs only its headers and the table:
// the pixels are not looked at, so a fault in them does not refuse it. Files
// of other depths are read as ReadBmpFile reads them.
Result<BmpColorTable> ReadBmpColorTable(std::span<const std::uint8_t> bytes);
