// Choosing a format by name or extension, and the steps every format shares.
#include "formats/palette_formats.h"

#include <algorithm>

namespace {

struct FormatInfo {
    PaletteFormat format;
    const char* name;
    bool writable;
};

constexpr FormatInfo kFormats[] = {
    {PaletteFormat::Ppl, "ppl", true},   {PaletteFormat::Pcx, "pcx", false}, {PaletteFormat::Bmp, "bmp", true},
    {PaletteFormat::Gpl, "gpl", true},   {PaletteFormat::Pal, "pal", true},  {PaletteFormat::Jasc, "jasc", true},
    {PaletteFormat::Riff, "riff", true}, {PaletteFormat::Act, "act", true},  {PaletteFormat::Hex, "hex", true},
    {PaletteFormat::Png, "png", true},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::optional<PaletteFormat> FormatFromName(std::string_view name) {
    for (const FormatInfo& info : kFormats) {
        if (EqualIgnoringCase(name, info.name)) {
            return info.format;
        }
    }
    return std::nullopt;
}

std::optional<PaletteFormat> FormatFromExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view extension = path.substr(dot + 1);
    // "jasc" and "riff" name ways of writing .pal, not extensions.
    if (EqualIgnoringCase(extension, "jasc") || EqualIgnoringCase(extension, "riff")) {
        return std::nullopt;
    }
    return FormatFromName(extension);
}

const char* FormatName(PaletteFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) {
            return info.name;
        }
    }
    return "?";
}

bool CanWriteFormat(PaletteFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) {
            return info.writable;
        }
    }
    return false;
}

PaletteReadResult ReadPalette(PaletteFormat format, std::span<const std::uint8_t> bytes) {
    PaletteReadResult result;
    switch (format) {
    case PaletteFormat::Ppl: result = ReadPpl(bytes); break;
    case PaletteFormat::Pcx: result = ReadPcx(bytes); break;
    case PaletteFormat::Bmp: result = ReadBmpPalette(bytes); break;
    case PaletteFormat::Gpl: result = ReadGpl(bytes); break;
    case PaletteFormat::Pal: result = ReadPal(bytes); break;
    case PaletteFormat::Jasc: result = ReadJascPal(bytes); break;
    case PaletteFormat::Riff: result = ReadRiffPal(bytes); break;
    case PaletteFormat::Act: result = ReadAct(bytes); break;
    case PaletteFormat::Hex: result = ReadHex(bytes); break;
    case PaletteFormat::Png: result = ReadPngPalette(bytes); break;
    }
    if (result.ok() && result.colors.empty()) {
        result.error = "the file holds no colours";
    }
    return result;
}

FileBytesResult WritePalette(PaletteFormat format, const FullPalette& palette, const WriteOptions& options) {
    switch (format) {
    case PaletteFormat::Ppl: return {WritePpl(palette), {}};
    case PaletteFormat::Bmp: return {WriteBmpSwatches(palette), {}};
    case PaletteFormat::Gpl: return {WriteGpl(palette, options.name), {}};
    case PaletteFormat::Pal:
    case PaletteFormat::Jasc: return {WriteJascPal(palette), {}};
    case PaletteFormat::Riff: return {WriteRiffPal(palette), {}};
    case PaletteFormat::Act: return {WriteAct(palette), {}};
    case PaletteFormat::Hex: return {WriteHex(palette), {}};
    case PaletteFormat::Png: return WritePngSwatches(palette);
    case PaletteFormat::Pcx: break;
    }
    return {{}, std::string("palettes cannot be written as .") + FormatName(format)};
}

FullPaletteResult FillPalette(std::span<const PaletteColor> colors, const FullPalette& base, bool truncate) {
    FullPaletteResult result;
    if (colors.size() > kFullPaletteEntries && !truncate) {
        result.error = "the palette has " + std::to_string(colors.size()) + " colours; at most 256 fit";
        return result;
    }
    result.palette = base;
    const std::size_t count = std::min<std::size_t>(colors.size(), kFullPaletteEntries);
    std::copy_n(colors.begin(), count, result.palette.begin());
    return result;
}
