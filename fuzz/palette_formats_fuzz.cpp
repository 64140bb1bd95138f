// Fuzz target for the palette readers. The first byte chooses the format (by
// its value modulo the number of formats, in the list's order), the rest is the file. A palette
// that reads must hold at least one colour, and once filled to 256 entries
// it must come back unchanged through the writer of its own format.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/palette_formats.h"

namespace {

// What a format keeps of a colour.
PaletteColor Kept(PaletteFormat format, PaletteColor color) {
    return format == PaletteFormat::Ppl ? color & 0xFCFCFCu : color & 0xFFFFFFu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    const auto format = static_cast<PaletteFormat>(data[0] % PaletteFormats().size());
    const Result<PaletteColors> read = ReadPalette(format, std::span(data + 1, size - 1));
    if (!read) {
        return 0;
    }
    if (read->empty()) {
        __builtin_trap();  // a palette without colours must be an error
    }
    const Result<FullPalette> full = FillPalette(*read, FullPalette{}, true);
    if (!full || !CanWriteFormat(format)) {
        return 0;
    }
    const Result<Bytes> written = WritePalette(format, *full);
    if (!written) {
        __builtin_trap();
    }
    const Result<PaletteColors> again = ReadPalette(format, *written);
    if (!again || again->size() != 256) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < 256; ++i) {
        if ((*again)[i] != Kept(format, (*full)[i])) {
            __builtin_trap();
        }
    }
    return 0;
}
