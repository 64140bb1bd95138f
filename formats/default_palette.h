// The editor's built-in default palette (the one Palette>Default restores).
#pragma once

#include "formats/palette_formats.h"

// Read from the built-in swatch picture's colour table. The editor edits
// that table in place while it runs, so this is the default only in a
// program that does not (the converter).
FullPalette BuiltinDefaultPalette();
