/*
 * Reads the built-in swatch picture's colour table and lays it over an all-zero 256-entry palette,
 * so entries past the table stay zero.
 */
#include "formats/default_palette.h"

#include "pictures/builtin_pictures.h"

FullPalette BuiltinDefaultPalette() {
    const BuiltinPicture& swatch = builtinPictures[kSwatchImage];
    const PaletteReadResult read = ReadBmpPalette({swatch.fileImage, swatch.length});
    const FullPaletteResult full = FillPalette(read.colors, FullPalette{}, false);
    return full.palette;
}
