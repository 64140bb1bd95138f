// PNG palettes in a build without libpng (the Windows program: Debian's
// mingw-w64 cross compiler has no libpng to link). Every other format works;
// a PNG is refused with its reason rather than misread.
#include "formats/palette_formats.h"

PaletteReadResult ReadPngPalette(std::span<const std::uint8_t>) {
    return {{}, "PNG palettes cannot be read by this build of the editor"};
}

FileBytesResult WritePngSwatches(const FullPalette&) {
    FileBytesResult result;
    result.error = "PNG pictures cannot be written by this build of the editor";
    return result;
}
