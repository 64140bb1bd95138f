// GIMP palettes (also written by Aseprite): a "GIMP Palette" line, optional
// Name, Columns and Channels lines, "#" comments, then "R G B name" lines.
#include <cstdio>
#include <string>

#include "formats/palette_formats.h"
#include "formats/text_lines.h"

namespace {

// A case-sensitive prefix test, so "name:" is not taken as the Name key.
bool StartsWithKey(std::string_view line, std::string_view key) { return line.starts_with(key); }

}  // namespace

extern const PaletteFormatInfo kGplFormat = {
    "gpl", "gpl", "Other Palettes", 0, "GIMP and Aseprite palette", ReadGpl,
    [](const FullPalette& palette, const WriteOptions& options) -> Result<Bytes> {
        return WriteGpl(palette, options.name);
    },
};

Result<PaletteColors> ReadGpl(std::span<const std::uint8_t> bytes) {
    const auto lines = SplitLines(bytes);
    // The first line must read exactly "GIMP Palette" after trimming; an empty file fails here.
    if (lines.empty() || TrimBlanks(lines[0]) != "GIMP Palette") {
        return Fail("not a GIMP palette: the first line is not \"GIMP Palette\"");
    }
    PaletteColors colors;
    std::size_t channels = 3;  // Aseprite's "Channels: RGBA" adds an alpha value to each line
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = TrimBlanks(lines[i]);
        // Blank, comment, Name and Columns lines add no colour and may come anywhere after the
        // first line.
        if (line.empty() || line.front() == '#' || StartsWithKey(line, "Name:") ||
            StartsWithKey(line, "Columns:")) {
            continue;
        }
        if (StartsWithKey(line, "Channels:")) {
            // 9 is the length of "Channels:".
            const std::string_view value = TrimBlanks(line.substr(9));
            if (value == "RGB") {
                channels = 3;
            } else if (value == "RGBA") {
                channels = 4;
            } else {
                return Fail(LinePrefix(i) + "unknown channels \"" + std::string(value) + "\"");
            }
            continue;
        }
        const auto words = SplitWords(line);
        // Words past the channels, such as a colour's name, are ignored; fewer words than channels
        // fail the whole read.
        bool valid = words.size() >= channels;
        unsigned rgb[4] = {};
        for (std::size_t c = 0; valid && c < channels; ++c) {
            const auto value = ParseChannel(words[c]);
            valid = value.has_value();
            rgb[c] = value.value_or(0);
        }
        if (!valid) {
            return Fail(LinePrefix(i) + "expected red, green and blue from 0 to 255");
        }
        // With RGBA the alpha value must still parse, but only red, green and blue are kept.
        colors.push_back(MakePaletteColor(rgb[0], rgb[1], rgb[2]));
    }
    // A file with no colour lines gives an empty list, which ReadPalette refuses.
    return colors;
}

std::vector<std::uint8_t> WriteGpl(const FullPalette& palette, std::string_view name) {
    std::string text = "GIMP Palette\nName: ";
    for (char c : name) {
        text += (c == '\n' || c == '\r') ? ' ' : c;  // a name must stay on its line
    }
    text += "\nColumns: 16\n#\n";
    char line[48];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const PaletteColor c = palette[i];
        // E.g. entry 5 holding 0x00FF0008 gives "255   0   8\tIndex 5"; even the longest line is
        // far below the 48-byte buffer.
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", RedOf(c), GreenOf(c), BlueOf(c), i);
        text += line;
    }
    return {text.begin(), text.end()};
}
