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

struct PaletteReadResult {
    std::vector<PaletteColor> colors;  // in file order; may be fewer or more than 256
    std::string error;                 // empty when the file was read
    int bitCount = 0;                  // .bmp: bits per pixel of a picture that loaded, whatever its depth
    bool ok() const { return error.empty(); }
};

struct FileBytesResult {
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool ok() const { return error.empty(); }
};

enum class PaletteFormat {
    Ppl,   // the game's: 256 red, green, blue triples of 6 bits
    Pcx,   // the palette in a .pcx file's last 768 bytes (read only)
    Bmp,   // the colour table of an 8-bit .bmp; written as a swatch picture
    Gpl,   // GIMP palette (text)
    Pal,   // .pal read: JASC or RIFF, told apart by content; written as JASC
    Jasc,  // JASC-PAL (text)
    Riff,  // RIFF PAL (binary)
    Act,   // Adobe colour table
    Hex,   // one RRGGBB a line
    Png,   // an indexed PNG's palette; written as a swatch picture
};

// "ppl", "pcx", "bmp", "gpl", "pal", "jasc", "riff", "act", "hex", "png"
// (any letter case); nothing for any other name.
std::optional<PaletteFormat> FormatFromName(std::string_view name);
// The format named by the text after the path's last "." (any letter case);
// nothing when there is no "." or the text names no format.
std::optional<PaletteFormat> FormatFromExtension(std::string_view path);
const char* FormatName(PaletteFormat format);
bool CanWriteFormat(PaletteFormat format);

PaletteReadResult ReadPalette(PaletteFormat format, std::span<const std::uint8_t> bytes);

struct WriteOptions {
    std::string name = "Kestrane 2";  // the palette's name, where a format keeps one
};
FileBytesResult WritePalette(PaletteFormat format, const FullPalette& palette, const WriteOptions& options = {});

// The colours of a file over a base palette: entry i of the result is colour
// i of the file, or of the base past the file's last colour. More than 256
// colours are an error naming the count, unless `truncate` keeps the first 256.
struct FullPaletteResult {
    FullPalette palette{};
    std::string error;
    bool ok() const { return error.empty(); }
};
FullPaletteResult FillPalette(std::span<const PaletteColor> colors, const FullPalette& base, bool truncate);

// ---- the formats one by one

PaletteReadResult ReadPpl(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WritePpl(const FullPalette& palette);
// Entries whose red, green or blue has either of the two low bits set: what
// a .ppl file cannot keep.
int CountPplPrecisionLoss(const FullPalette& palette);

PaletteReadResult ReadPcx(std::span<const std::uint8_t> bytes);

// The table entries the file holds, all four bytes of each as they stand.
PaletteReadResult ReadBmpPalette(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteBmpSwatches(const FullPalette& palette);

PaletteReadResult ReadGpl(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteGpl(const FullPalette& palette, std::string_view name);

PaletteReadResult ReadPal(std::span<const std::uint8_t> bytes);  // JASC or RIFF
PaletteReadResult ReadJascPal(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteJascPal(const FullPalette& palette);
PaletteReadResult ReadRiffPal(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteRiffPal(const FullPalette& palette);

PaletteReadResult ReadAct(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteAct(const FullPalette& palette);

PaletteReadResult ReadHex(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteHex(const FullPalette& palette);

PaletteReadResult ReadPngPalette(std::span<const std::uint8_t> bytes);
FileBytesResult WritePngSwatches(const FullPalette& palette);

// The swatch picture written as .bmp and .png: 128 by 128 pixels, entry i
// fills the 8 by 8 square at column i mod 16, row i div 16 from the top, as on
// the editor's grid. Rows from the top.
constexpr int kSwatchPictureSize = 128;
std::uint8_t SwatchPixel(int x, int yFromTop);
