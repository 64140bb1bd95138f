/*
 * Renders show's table and diff's list as text. Both compare and print colours through Rgb, so the
 * reserved top byte never shows and never counts as a difference.
 */
#include "palette_report.h"

#include <cstdio>

namespace {

// A .bmp colour table may bring a non-zero reserved byte; it is no part of the colour.
PaletteColor Rgb(PaletteColor c) { return c & 0x00FFFFFFu; }

}  // namespace

std::string FormatPaletteTable(const FullPalette& palette, bool blocks) {
    std::string text = "index  hex       red green  blue   6-bit\n";
    char line[128];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const PaletteColor c = palette[i];
        const unsigned r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        std::snprintf(line, sizeof line, "%5zu  #%06X  %4u  %4u  %4u  %2u %2u %2u", i, unsigned(Rgb(c)), r, g, b,
                      r >> 2, g >> 2, b >> 2);
        text += line;
        if (blocks) {
            // A 24-bit background colour escape, then six blanks, then a reset, so the swatch
            // shows the colour itself.
            std::snprintf(line, sizeof line, "  \x1b[48;2;%u;%u;%um      \x1b[0m", r, g, b);
            text += line;
        }
        text += '\n';
    }
    return text;
}

std::string FormatPaletteDiff(const FullPalette& a, const FullPalette& b) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Rgb(a[i]) != Rgb(b[i])) {
            std::snprintf(line, sizeof line, "%3zu  #%06X  #%06X\n", i, unsigned(Rgb(a[i])), unsigned(Rgb(b[i])));
            text += line;
        }
    }
    return text;
}
