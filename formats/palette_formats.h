// Palette files of the game and of other drawing tools, as plain functions
// over bytes. Readers give the colours a file holds, in file order, or an
// error that says what is wrong; writers give the bytes of a whole file.
//
// A colour is a colour-table value: 0x00RRGGBB as a number (blue in the low
// byte). Only a .bmp colour table can bring a non-zero top byte; writers
// ignore it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/whole_file.h"
#include "formats/format_list.h"

using PaletteColor = std::uint32_t;
using FullPalette = std::array<PaletteColor, 256>;

constexpr int kFullPaletteEntries = 256;
// No palette file of any format comes near this size; bigger ones are refused unread.
constexpr std::size_t kLargestPaletteFile = std::size_t{64} << 20;

constexpr PaletteColor MakePaletteColor(unsigned red, unsigned green, unsigned blue) {
    return ((red & 0xFFu) << 16) | ((green & 0xFFu) << 8) | (blue & 0xFFu);
}
constexpr unsigned RedOf(PaletteColor c) { return (c >> 16) & 0xFFu; }
constexpr unsigned GreenOf(PaletteColor c) { return (c >> 8) & 0xFFu; }
constexpr unsigned BlueOf(PaletteColor c) { return c & 0xFFu; }

using PaletteColors = std::vector<PaletteColor>;

// The bit count of a .bmp palette read: a picture that loads at another
// depth is refused only after it loaded (the editor records an undo step
// for it first).
struct BmpPalette {
    PaletteColors colors;  // the table entries the file holds; empty unless 8 bits
    int bitCount = 0;      // bits per pixel of the picture
};

enum class PaletteFormat {
#define K2PAL_FORMAT_ENUM(name) name,
    K2PAL_ENUMERATE_PALETTE_FORMATS(K2PAL_FORMAT_ENUM)
#undef K2PAL_FORMAT_ENUM
};

struct WriteOptions {
    std::string name = "Kestrane 2";  // the palette's name, where a format keeps one
};

// One palette format, described once.
struct PaletteFormatInfo {
    const char* name;         // as --from and --to name it (lower case)
    const char* extension;    // without the dot; null when the format has none of its own
    const char* dialogLabel;  // the open dialog's label for its pattern; formats sharing one share the pair
    int gameType;             // DetectFileType's 1 (PPL), 2 (PCX) or 3 (BMP); 0 for the other formats
    const char* usage;        // the converter's line for it; formats with the same line are listed together
    // The colours the file holds, in file order (fewer or more than 256
    // allowed), or why not.
    Result<PaletteColors> (*read)(std::span<const std::uint8_t> bytes);
    // The bytes of a whole file; null for a format that is only read.
    Result<Bytes> (*write)(const FullPalette& palette, const WriteOptions& options);
};

#define K2PAL_FORMAT_DECLARE(name) extern const PaletteFormatInfo k##name##Format;
K2PAL_ENUMERATE_PALETTE_FORMATS(K2PAL_FORMAT_DECLARE)
#undef K2PAL_FORMAT_DECLARE

// Every format, in the list's order.
std::span<const PaletteFormatInfo* const> PaletteFormats();
const PaletteFormatInfo& FormatInfo(PaletteFormat format);

// A format's name (any letter case); nothing for any other name.
std::optional<PaletteFormat> FormatFromName(std::string_view name);
// The format whose extension is the text after the path's last "." (any
// letter case); nothing when there is no "." or no format has it.
std::optional<PaletteFormat> FormatFromExtension(std::string_view path);
const char* FormatName(PaletteFormat format);
bool CanWriteFormat(PaletteFormat format);

// The open dialog's filter list: "Supported Files" with every extension,
// then one pair per label; each string zero-terminated, an empty one last.
std::string OpenDialogFilter();
// The pair of one format's label alone (the samples' "Bitmap Files", the
// save dialog's "Palette Files"), ended the same way.
std::string FormatDialogFilter(PaletteFormat format);

// A file with no colours at all is refused here, whatever its format.
Result<PaletteColors> ReadPalette(PaletteFormat format, std::span<const std::uint8_t> bytes);
Result<Bytes> WritePalette(PaletteFormat format, const FullPalette& palette, const WriteOptions& options = {});

// The colours of a file over a base palette: entry i of the result is colour
// i of the file, or of the base past the file's last colour. More than 256
// colours are an error naming the count, unless `truncate` keeps the first 256.
Result<FullPalette> FillPalette(std::span<const PaletteColor> colors, const FullPalette& base, bool truncate);

// ---- the formats one by one

Result<PaletteColors> ReadPpl(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WritePpl(const FullPalette& palette);
// Entries whose red, green or blue has either of the two low bits set: what
// a .ppl file cannot keep.
int CountPplPrecisionLoss(const FullPalette& palette);

Result<PaletteColors> ReadPcx(std::span<const std::uint8_t> bytes);

// The table entries the file holds, all four bytes of each as they stand,
// of a picture of any depth that loads; ReadPalette refuses all but 8 bits.
Result<BmpPalette> ReadBmpPalette(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteBmpSwatches(const FullPalette& palette);

Result<PaletteColors> ReadGpl(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteGpl(const FullPalette& palette, std::string_view name);

Result<PaletteColors> ReadPal(std::span<const std::uint8_t> bytes);  // JASC or RIFF
Result<PaletteColors> ReadJascPal(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteJascPal(const FullPalette& palette);
Result<PaletteColors> ReadRiffPal(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteRiffPal(const FullPalette& palette);

Result<PaletteColors> ReadAct(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteAct(const FullPalette& palette);

Result<PaletteColors> ReadHex(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteHex(const FullPalette& palette);

Result<PaletteColors> ReadPngPalette(std::span<const std::uint8_t> bytes);
Result<Bytes> WritePngSwatches(const FullPalette& palette);

// The swatch picture written as .bmp and .png: 128 by 128 pixels, entry i
// fills the 8 by 8 square at column i mod 16, row i div 16 from the top, as on
// the editor's grid. Rows from the top.
constexpr int kSwatchPictureSize = 128;
std::uint8_t SwatchPixel(int x, int yFromTop);
