// Choosing a format by name or extension, and the steps every format shares,
// all from the one list of formats.
#include "formats/palette_formats.h"

#include <algorithm>

namespace {

// Expands each F(Name) of the list into &kNameFormat, so kFormats holds the formats in the same
// order as PaletteFormat's enumerators.
#define K2PAL_FORMAT_ENTRY(name) &k##name##Format,
constexpr const PaletteFormatInfo* kFormats[] = {K2PAL_ENUMERATE_PALETTE_FORMATS(K2PAL_FORMAT_ENTRY)};
#undef K2PAL_FORMAT_ENTRY

// Folds only ASCII A to Z; strings of different lengths never match.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Valid because kFormats and PaletteFormat come from the same list in the same order.
PaletteFormat FormatAt(std::size_t index) { return static_cast<PaletteFormat>(index); }

// "label\0pattern\0", the pattern "*.a;*.b" for the given extensions.
void AppendPair(std::string& filter, std::string_view label, const std::vector<const char*>& extensions) {
    // E.g. the label "Palette Files" with {"ppl"} gives "Palette Files\0*.ppl\0"; two extensions
    // are joined as "*.gpl;*.pal".
    filter += label;
    filter += '\0';
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        filter += (i == 0 ? "*." : ";*.");
        filter += extensions[i];
    }
    filter += '\0';
}

}  // namespace

std::span<const PaletteFormatInfo* const> PaletteFormats() { return kFormats; }

// `format` must be one of the enumerators, since its value indexes kFormats directly.
const PaletteFormatInfo& FormatInfo(PaletteFormat format) { return *kFormats[static_cast<std::size_t>(format)]; }

std::optional<PaletteFormat> FormatFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        // The first format in list order whose name matches wins.
        if (EqualIgnoringCase(name, kFormats[i]->name)) {
            return FormatAt(i);
        }
    }
    return std::nullopt;
}

std::optional<PaletteFormat> FormatFromExtension(std::string_view path) {
    // Only the text after the last dot counts, so "x.tar.PAL" gives the pal format.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view extension = path.substr(dot + 1);
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        // Formats without an extension of their own, such as jasc and riff, are never found here.
        if (kFormats[i]->extension != nullptr && EqualIgnoringCase(extension, kFormats[i]->extension)) {
            return FormatAt(i);
        }
    }
    return std::nullopt;
}

const char* FormatName(PaletteFormat format) { return FormatInfo(format).name; }

bool CanWriteFormat(PaletteFormat format) { return FormatInfo(format).write != nullptr; }

std::string OpenDialogFilter() {
    std::vector<const char*> all;
    std::vector<std::string_view> labels;
    // First pass: collects every extension, and each distinct label once, in the order first met.
    for (const PaletteFormatInfo* info : kFormats) {
        if (info->extension == nullptr) {
            continue;
        }
        all.push_back(info->extension);
        if (std::find(labels.begin(), labels.end(), info->dialogLabel) == labels.end()) {
            labels.push_back(info->dialogLabel);
        }
    }
    std::string filter;
    AppendPair(filter, "Supported Files", all);
    // Second pass: builds one pair per label with all the extensions that share it, e.g. gpl and
    // pal under "Other Palettes".
    for (std::string_view label : labels) {
        std::vector<const char*> extensions;
        for (const PaletteFormatInfo* info : kFormats) {
            if (info->extension != nullptr && info->dialogLabel == label) {
                extensions.push_back(info->extension);
            }
        }
        AppendPair(filter, label, extensions);
    }
    // The extra zero ends the list, so the string ends in two zeros.
    filter += '\0';
    return filter;
}

std::string FormatDialogFilter(PaletteFormat format) {
    const PaletteFormatInfo& info = FormatInfo(format);
    std::string filter;
    AppendPair(filter, info.dialogLabel, {info.extension});
    filter += '\0';
    return filter;
}

Result<PaletteColors> ReadPalette(PaletteFormat format, std::span<const std::uint8_t> bytes) {
    Result<PaletteColors> read = FormatInfo(format).read(bytes);
    // Only a successful read with no colours becomes an error; a reader's own error passes
    // through.
    if (read && read->empty()) {
        return Fail("the file holds no colours");
    }
    return read;
}

Result<Bytes> WritePalette(PaletteFormat format, const FullPalette& palette, const WriteOptions& options) {
    const PaletteFormatInfo& info = FormatInfo(format);
    // E.g. pcx has no writer and gives "palettes cannot be written as .pcx".
    if (info.write == nullptr) {
        return Fail(std::string("palettes cannot be written as .") + info.name);
    }
    return info.write(palette, options);
}

Result<FullPalette> FillPalette(std::span<const PaletteColor> colors, const FullPalette& base, bool truncate) {
    // E.g. 300 colours fail unless truncate is set, which keeps the first 256; 16 colours fill
    // entries 0 to 15, with 16 to 255 taken from base.
    if (colors.size() > kFullPaletteEntries && !truncate) {
        return Fail("the palette has " + std::to_string(colors.size()) + " colours; at most 256 fit");
    }
    FullPalette palette = base;
    const std::size_t count = std::min<std::size_t>(colors.size(), kFullPaletteEntries);
    std::copy_n(colors.begin(), count, palette.begin());
    return palette;
}
