// The editor's own three kinds: .ppl, the .pcx palette and the .bmp colour
// table, and the swatch picture written as .bmp.
#include <algorithm>
#include <array>
#include <string>

#include "base/byte_writer.h"
#include "formats/palette_formats.h"
#include "formats/ppl_triples.h"
#include "imaging/bmp_reader.h"

namespace {

// Copies a table's entries in order into the growable list every reader returns.
PaletteColors ColorsOf(const ColorTable& table) { return {table.begin(), table.end()}; }

// The reader kBmpFormat registers: a load error passes through unchanged, and a picture that
// loaded at another depth becomes an error naming it, e.g. a 24-bit picture gives "not an 8-bit
// picture (24 bits per pixel)".
Result<PaletteColors> ReadEightBitBmp(std::span<const std::uint8_t> bytes) {
    Result<BmpPalette> read = ReadBmpPalette(bytes);
    if (!read) {
        return read.error();
    }
    if (read->bitCount != 8) {
        return Fail("not an 8-bit picture (" + std::to_string(read->bitCount) + " bits per pixel)");
    }
    return std::move(read->colors);
}

}  // namespace

// Game type 1; the write lambda ignores the options because a .ppl keeps no name.
extern const PaletteFormatInfo kPplFormat = {
    "ppl", "ppl", "Palette Files", 1, "the game's palette, 6 bits a channel", ReadPpl,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WritePpl(palette); },
};

// A null writer makes CanWriteFormat false and WritePalette refuse .pcx.
extern const PaletteFormatInfo kPcxFormat = {
    "pcx", "pcx", "KE2 Screen Shots", 2, "a .pcx picture's palette (read only)", ReadPcx, nullptr,
};

// Writing produces the swatch picture, not a copy of the file that was read.
extern const PaletteFormatInfo kBmpFormat = {
    "bmp", "bmp", "Bitmap Files", 3, "an 8-bit picture's colour table", ReadEightBitBmp,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WriteBmpSwatches(palette); },
};

Result<PaletteColors> ReadPpl(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kTripleBytes) {
        return Fail("a .ppl palette has 768 bytes; this file has " + std::to_string(bytes.size()));
    }
    // Bytes past the first 768 are not part of the palette.
    Triples triples;
    std::copy_n(bytes.begin(), kTripleBytes, triples.begin());
    // The copied triples are decoded in place before being turned into table values, so the
    // caller's bytes are left untouched.
    DecodePplTriples(triples.data());
    return ColorsOf(TriplesToTable(triples));
}

std::vector<std::uint8_t> WritePpl(const FullPalette& palette) {
    // The reverse of ReadPpl's steps: triples first, then encoded in place.
    Triples triples = TableToTriples(palette);
    EncodePplTriples(triples.data());
    return {triples.begin(), triples.end()};
}

int CountPplPrecisionLoss(const FullPalette& palette) {
    int count = 0;
    for (PaletteColor c : palette) {
        // The mask keeps the two low bits of each channel; e.g. 0x00FF8000 counts, since red 0xFF
        // has them set, and an entry counts once however many of its channels lose bits.
        if ((c & 0x030303u) != 0) {
            ++count;
        }
    }
    return count;
}

Result<PaletteColors> ReadPcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kTripleBytes) {
        return Fail("a .pcx palette is the file's last 768 bytes; this file has only " +
                    std::to_string(bytes.size()));
    }
    // Nothing else of the file is looked at, as in the editor: not the
    // header, not the marker byte before the palette.
    Triples triples;
    // Takes the last kTripleBytes of the file, whatever its length, and swaps their order before
    // conversion.
    std::copy_n(bytes.end() - kTripleBytes, kTripleBytes, triples.begin());
    SwapTripleOrder(triples.data());
    return ColorsOf(TriplesToTable(triples));
}

Result<BmpPalette> ReadBmpPalette(std::span<const std::uint8_t> bytes) {
    Result<BmpColorTable> table = ReadBmpColorTable(bytes);
    if (!table) {
        return table.error();
    }
    BmpPalette result;
    result.bitCount = table->bitCount;
    result.colors.assign(table->colors.begin(), table->colors.end());
    return result;
}

std::uint8_t SwatchPixel(int x, int yFromTop) {
    // Each square is 128 / 16 = 8 pixels wide; e.g. x 20, yFromTop 9 gives row 1, column 2, entry
    // 18.
    constexpr int kSquare = kSwatchPictureSize / 16;
    return std::uint8_t((yFromTop / kSquare) * 16 + x / kSquare);
}

std::vector<std::uint8_t> WriteBmpSwatches(const FullPalette& palette) {
    constexpr std::uint32_t kHeaders = 14 + 40;
    // Pixels start after both headers and the 1024-byte table: 54 + 1024 = 1078; the whole file is
    // 1078 + 16384 = 17462 bytes.
    constexpr std::uint32_t kPixelOffset = kHeaders + 256 * 4;
    // 128 is a multiple of 4: rows need no padding.
    constexpr std::uint32_t kPixelBytes = kSwatchPictureSize * kSwatchPictureSize;
    std::vector<std::uint8_t> out;
    out.reserve(kPixelOffset + kPixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutU32le(out, kPixelOffset + kPixelBytes);
    PutU32le(out, 0);
    PutU32le(out, kPixelOffset);
    PutU32le(out, 40);
    PutU32le(out, kSwatchPictureSize);
    PutU32le(out, kSwatchPictureSize);  // positive: rows stored from the bottom
    PutU16le(out, 1);
    PutU16le(out, 8);
    PutU32le(out, 0);  // no compression
    PutU32le(out, kPixelBytes);
    PutU32le(out, 2835);  // 72 dots per inch
    PutU32le(out, 2835);
    PutU32le(out, 256);
    PutU32le(out, 0);
    for (PaletteColor c : palette) {
        // Each entry goes out as blue, green, red, then a zero byte, so a colour's top byte is
        // dropped.
        out.push_back(std::uint8_t(BlueOf(c)));
        out.push_back(std::uint8_t(GreenOf(c)));
        out.push_back(std::uint8_t(RedOf(c)));
        out.push_back(0);
    }
    // The top row, yFromTop 0, comes last because a positive height stores rows bottom first.
    for (int row = kSwatchPictureSize - 1; row >= 0; --row) {
        for (int x = 0; x < kSwatchPictureSize; ++x) {
            out.push_back(SwatchPixel(x, row));
        }
    }
    return out;
}
