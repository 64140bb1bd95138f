// The editor's built-in default palette (the one Palette>Default restores),
// as plain data: no edited picture behind it, so a program without the
// editor (the converter) has it too.
#pragma once

#include "formats/palette_formats.h"

const FullPalette& DefaultPaletteTable();
