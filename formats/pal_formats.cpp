// The two kinds of .pal: JASC's text palette and the Windows RIFF palette.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "formats/palette_formats.h"
#include "formats/text_lines.h"

namespace {

// Counts far beyond 256 are still read, so the error can name them; this
// keeps a made-up count from asking for more lines than any file could hold.
constexpr unsigned kMaxJascCount = 1u << 20;

// ParseDecimal is given 9999999 as its limit, above kMaxJascCount, which is checked separately.
std::optional<unsigned> ParseCount(std::string_view word) { return ParseDecimal(word, 9999999); }

}  // namespace

// .pal is read as either kind and written as JASC; the two kinds can be
// named, but have no extension of their own.
extern const PaletteFormatInfo kPalFormat = {
    "pal", "pal", "Other Palettes", 0, "JASC or RIFF palette (written as JASC)", ReadPal,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WriteJascPal(palette); },
};

// With no extension or dialog label, this format is reached only by name, and FormatFromExtension
// and OpenDialogFilter skip it.
extern const PaletteFormatInfo kJascFormat = {
    "jasc", nullptr, nullptr, 0, "the two kinds of .pal", ReadJascPal,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WriteJascPal(palette); },
};

// Named like kJascFormat, but it writes a RIFF file instead of text.
extern const PaletteFormatInfo kRiffFormat = {
    "riff", nullptr, nullptr, 0, "the two kinds of .pal", ReadRiffPal,
    [](const FullPalette& palette, const WriteOptions&) -> Result<Bytes> { return WriteRiffPal(palette); },
};

// Tells the two kinds apart by their opening: "RIFF" at the start wins, otherwise a first line of
// "JASC-PAL" is needed; each reader then parses the whole span again from its start.
Result<PaletteColors> ReadPal(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.match("RIFF")) {
        return ReadRiffPal(bytes);
    }
    const auto lines = SplitLines(bytes);
    if (!lines.empty() && TrimBlanks(lines[0]) == "JASC-PAL") {
        return ReadJascPal(bytes);
    }
    return Fail("neither a JASC nor a RIFF palette");
}

Result<PaletteColors> ReadJascPal(std::span<const std::uint8_t> bytes) {
    const auto lines = SplitLines(bytes);
    if (lines.empty() || TrimBlanks(lines[0]) != "JASC-PAL") {
        return Fail("not a JASC palette: the first line is not \"JASC-PAL\"");
    }
    // The version line must be exactly "0100" after trimming.
    if (lines.size() < 2 || TrimBlanks(lines[1]) != "0100") {
        return Fail("line 2: expected the version \"0100\"");
    }
    // A missing third line gives the same error as an unreadable count.
    const auto count = lines.size() < 3 ? std::nullopt : ParseCount(TrimBlanks(lines[2]));
    if (!count || *count > kMaxJascCount) {
        return Fail("line 3: expected the number of colours");
    }
    PaletteColors colors;
    // Reserving at most the line count keeps a large claimed count from allocating memory the file
    // cannot fill.
    colors.reserve(std::min<std::size_t>(*count, lines.size()));
    // Lines after the counted colours are ignored; a count of 0 gives an empty list, which
    // ReadPalette refuses.
    for (unsigned k = 0; k < *count; ++k) {
        const std::size_t i = 3 + k;
        if (i >= lines.size()) {
            // E.g. a count of 256 with 100 colour lines fails on the 101st with "the file ends
            // after 100 of its 256 colours".
            return Fail("the file ends after " + std::to_string(k) + " of its " + std::to_string(*count) +
                            " colours");
        }
        const auto words = SplitWords(lines[i]);
        // Some writers add a fourth (alpha) value; it is not part of the palette.
        const bool sized = words.size() == 3 || words.size() == 4;
        // Any count of words other than 3 or 4 leaves all three values empty and fails the line.
        const auto r = sized ? ParseChannel(words[0]) : std::nullopt;
        const auto g = sized ? ParseChannel(words[1]) : std::nullopt;
        const auto b = sized ? ParseChannel(words[2]) : std::nullopt;
        if (!r || !g || !b) {
            return Fail(LinePrefix(i) + "expected red, green and blue from 0 to 255");
        }
        colors.push_back(MakePaletteColor(*r, *g, *b));
    }
    return colors;
}

std::vector<std::uint8_t> WriteJascPal(const FullPalette& palette) {
    // CRLF line ends and a fixed count of 256, one line per entry.
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    char line[24];
    for (PaletteColor c : palette) {
        // The longest line, "255 255 255\r\n", fits the 24-byte buffer.
        std::snprintf(line, sizeof line, "%u %u %u\r\n", RedOf(c), GreenOf(c), BlueOf(c));
        text += line;
    }
    return {text.begin(), text.end()};
}

Result<PaletteColors> ReadRiffPal(std::span<const std::uint8_t> bytes) {
    ByteReader file(bytes);
    std::uint32_t riffSize = 0;
    // The RIFF header is the tag followed by a 32-bit little-endian size of what follows.
    if (!file.match("RIFF") || !file.read_u32le(&riffSize)) {
        return Fail("not a RIFF file");
    }
    std::span<const std::uint8_t> body;
    // Only riffSize bytes form the body; any bytes past it are ignored.
    if (!file.take(riffSize, &body)) {
        return Fail("the RIFF header gives " + std::to_string(riffSize) + " bytes, but the file has only " +
                        std::to_string(file.remaining()) + " after it");
    }
    ByteReader riff(body);
    if (!riff.match("PAL ")) {
        return Fail("a RIFF file, but not a palette (no \"PAL \" form)");
    }
    // Each chunk is a 4-byte id, a 32-bit size, then that many bytes.
    while (riff.remaining() > 0) {
        std::span<const std::uint8_t> id;
        std::uint32_t size = 0;
        std::span<const std::uint8_t> chunk;
        if (!riff.take(4, &id) || !riff.read_u32le(&size) || !riff.take(size, &chunk)) {
            return Fail("a chunk runs past the end of the RIFF data");
        }
        // The skip's result is not checked, so a missing final pad just ends the loop.
        if (size % 2 != 0) {
            riff.skip(1);  // chunks are padded to an even length; the last pad may be missing
        }
        ByteReader tag(id);
        // Other chunks are stepped over; the first data chunk decides the result.
        if (!tag.match("data")) {
            continue;
        }
        ByteReader entries(chunk);
        std::uint16_t version = 0, count = 0;
        if (!entries.read_u16le(&version) || !entries.read_u16le(&count)) {
            return Fail("the data chunk is too short for its header");
        }
        // This one size check covers every entry, so the takes below are not checked.
        if (entries.remaining() < std::size_t(count) * 4) {
            return Fail("the data chunk holds fewer than its " + std::to_string(count) + " colours");
        }
        PaletteColors colors;
        colors.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            std::span<const std::uint8_t> e;
            entries.take(4, &e);  // red, green, blue, flags
            // The flags byte is dropped.
            colors.push_back(MakePaletteColor(e[0], e[1], e[2]));
        }
        return colors;
    }
    return Fail("the RIFF palette has no data chunk");
}

std::vector<std::uint8_t> WriteRiffPal(const FullPalette& palette) {
    // Version and count, then 256 four-byte entries: 4 + 1024 = 1028 bytes.
    constexpr std::uint32_t kDataSize = 4 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(8 + 4 + 8 + kDataSize);
    PutTag(out, "RIFF");
    // The RIFF size counts the "PAL " form type, the data chunk's 8-byte header and its data: 4 +
    // 8 + 1028 = 1040.
    PutU32le(out, 4 + 8 + kDataSize);
    PutTag(out, "PAL ");
    PutTag(out, "data");
    PutU32le(out, kDataSize);
    PutU16le(out, 0x0300);  // the palette version every RIFF palette carries
    PutU16le(out, 256);
    for (PaletteColor c : palette) {
        out.push_back(std::uint8_t(RedOf(c)));
        out.push_back(std::uint8_t(GreenOf(c)));
        out.push_back(std::uint8_t(BlueOf(c)));
        // Flags are always written as 0.
        out.push_back(0);
    }
    return out;
}
