// An indexed PNG's palette (read), the swatch picture as a PNG (write). The
// codec half is png_format.cpp over libpng, or windows/png_format.cpp over
// the system's codecs in the Windows build.
#include "formats/palette_formats.h"

extern const PaletteFormatInfo kPngFormat = {
    "png", "png", "Other Palettes", 0, "an indexed PNG's palette", ReadPngPalette,
    [](const FullPalette& palette, const WriteOptions&) { return WritePngSwatches(palette); },
};
