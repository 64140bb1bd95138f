// Adobe colour tables (.act) and plain hex lists (.hex).
#include <string>

#include "base/byte_reader.h"
#include "formats/palette_formats.h"
#include "formats/text_lines.h"

namespace {

// An .act file is a bare table of 256 three-byte colours, or that table followed by a four-byte
// trailer.
constexpr std::size_t kActTable = 768;
constexpr std::size_t kActWithTrailer = 772;

// The value of one hex digit in either case, or -1 for any other character, which ReadHex treats
// as a malformed line.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// A game type of 0 makes DetectFileType skip this record, so .act and .hex files open through
// OpenOtherPalette.
extern const PaletteFormatInfo kActFormat = {
    "act", "act", "Other Palettes", 0, "Adobe colour table", ReadAct,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WriteAct(palette); },
};

extern const PaletteFormatInfo kHexFormat = {
    "hex", "hex", "Other Palettes", 0, "one RRGGBB a line", ReadHex,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WriteHex(palette); },
};

Result<PaletteColors> ReadAct(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kActTable && bytes.size() != kActWithTrailer) {
        return Fail("an .act file has 768 or 772 bytes; this one has " + std::to_string(bytes.size()));
    }
    // Without a trailer all 256 entries are taken; with one, only the first `used` triples count,
    // e.g. 16 gives the colours in bytes 0 to 47.
    std::size_t count = 256;
    if (bytes.size() == kActWithTrailer) {
        // The trailer: the number of colours in use, then the transparent
        // index (not part of the palette), both big-endian.
        ByteReader trailer(bytes.subspan(kActTable));
        std::uint16_t used = 0;
        trailer.read_u16be(&used);
        if (used == 0 || used > 256) {
            return Fail("the trailer gives " + std::to_string(used) + " colours; expected 1 to 256");
        }
        count = used;
    }
    PaletteColors colors;
    // count is at most 256, so the last index read is at most 767, inside the table either size
    // has.
    for (std::size_t i = 0; i < count; ++i) {
        colors.push_back(MakePaletteColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
    }
    return colors;
}

// Three bytes per entry and no trailer, so the reader takes every entry back.
std::vector<std::uint8_t> WriteAct(const FullPalette& palette) {
    std::vector<std::uint8_t> out;
    out.reserve(kActTable);
    for (PaletteColor c : palette) {
        out.push_back(std::uint8_t(RedOf(c)));
        out.push_back(std::uint8_t(GreenOf(c)));
        out.push_back(std::uint8_t(BlueOf(c)));
    }
    return out;
}

Result<PaletteColors> ReadHex(std::span<const std::uint8_t> bytes) {
    const auto lines = SplitLines(bytes);
    PaletteColors colors;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = TrimBlanks(lines[i]);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '#') {
            line.remove_prefix(1);
        }
        unsigned value = 0;
        // Exactly six digits after an optional '#': "#FFF" and "1A2B3C4" both fail.
        bool valid = line.size() == 6;
        for (std::size_t k = 0; valid && k < 6; ++k) {
            const int digit = HexDigit(line[k]);
            valid = digit >= 0;
            // A bad digit adds garbage here, but valid turns false, the loop stops and the line is
            // refused.
            value = value * 16 + unsigned(digit);
        }
        if (!valid) {
            return Fail(LinePrefix(i) + "expected six hex digits, RRGGBB");
        }
        colors.push_back(value);
    }
    return colors;
}

std::vector<std::uint8_t> WriteHex(const FullPalette& palette) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<std::uint8_t> out;
    out.reserve(palette.size() * 7);
    for (PaletteColor c : palette) {
        // Six nibbles from bit 20 down, so 0x1A2B3C is written "1a2b3c", the order ReadHex builds
        // it back in.
        for (int shift = 20; shift >= 0; shift -= 4) {
            out.push_back(std::uint8_t(kDigits[(c >> shift) & 0xFu]));
        }
        out.push_back('\n');
    }
    return out;
}
