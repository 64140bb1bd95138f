// The text of show and diff.
#pragma once

#include <string>

#include "formats/palette_formats.h"

// One line per entry: index, hex, red, green and blue, and the 6-bit values
// a .ppl keeps; with `blocks`, a swatch of the colour in terminal colours.
std::string FormatPaletteTable(const FullPalette& palette, bool blocks);

// One line per entry whose colour differs: index, then the two colours.
// Empty when the palettes are equal.
std::string FormatPaletteDiff(const FullPalette& a, const FullPalette& b);
