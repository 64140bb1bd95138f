// Fuzz target for the palette readers. The first byte chooses the format (by
// its value modulo the number of formats), the rest is the file. A palette
// that reads must hold at least one colour, and once filled to 256 entries
// it must come back unchanged through the writer of its own format.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/palette_formats.h"

namespace {

constexpr PaletteFormat kFormats[] = {
    PaletteFormat::Ppl,  PaletteFormat::Pcx,  PaletteFormat::Bmp, PaletteFormat::Gpl, PaletteFormat::Pal,
    PaletteFormat::Jasc, PaletteFormat::Riff, PaletteFormat::Act, PaletteFormat::Hex, PaletteFormat::Png,
};

// What a format keeps of a colour.
PaletteColor Kept(PaletteFormat format, PaletteColor color) {
    return format == PaletteFormat::Ppl ? color & 0xFCFCFCu : color & 0xFFFFFFu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    const PaletteFormat format = kFormats[data[0] % std::size(kFormats)];
    const PaletteReadResult read = ReadPalette(format, std::span(data + 1, size - 1));
    if (!read.ok()) {
        return 0;
    }
    if (read.colors.empty()) {
        __builtin_trap();  // a palette without colours must be an error
    }
    const FullPaletteResult full = FillPalette(read.colors, FullPalette{}, true);
    if (!full.ok() || !CanWriteFormat(format)) {
        return 0;
    }
    const FileBytesResult written = WritePalette(format, full.palette);
    if (!written.ok()) {
        __builtin_trap();
    }
    const PaletteReadResult again = ReadPalette(format, written.bytes);
    if (!again.ok() || again.colors.size() != 256) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < 256; ++i) {
        if (again.colors[i] != Kept(format, full.palette[i])) {
            __builtin_trap();
        }
    }
    return 0;
}
