// k2pal-convert: palettes between the game's .ppl and the formats of other
// drawing tools, and pictures mapped to a palette, without the editor's window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/default_palette.h"
#include "formats/mapped_picture.h"
#include "formats/palette_formats.h"
#include "convert_options.h"
#include "file_io.h"
#include "palette_report.h"
#include "picture_input.h"

namespace {

// Exit codes for the commands other than Diff: 0 on success, 1 when a file cannot be read, decoded
// or written, 2 for a wrong command line.
constexpr int kDone = 0;
constexpr int kFileTrouble = 1;
constexpr int kWrongUsage = 2;

// Returns kWrongUsage so that a caller can end with `return UsageError(...)`.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "k2pal-convert: %s\nTry 'k2pal-convert --help'.\n", message.c_str());
    return kWrongUsage;
}

void FileError(const std::string& file, const std::string& reason) {
    // "-" names standard input in messages, so an error while reading stdin does not print a bare
    // dash.
    const std::string name = file == "-" ? "standard input" : file;
    std::fprintf(stderr, "k2pal-convert: %s: %s\n", name.c_str(), reason.c_str());
}

// What a command prints, and `code`; a failed write is told and gives
// `failed` instead, so that a full disk never passes for a result.
int PrintResult(const std::string& text, int code, int failed) {
    // A failed write is reported on stderr under the name "standard output".
    const Result<void> written = WriteStandardOutput(text);
    if (!written) {
        FileError("standard output", written.reason());
        return failed;
    }
    return code;
}

// The format of a file: the one named by an option, else its extension's.
std::optional<PaletteFormat> ChooseFormat(const std::string& file, std::optional<PaletteFormat> named,
                                          std::string* error) {
    if (named) {
        return named;
    }
    // A dash has no extension to read, so a format taken from stdin or for stdout must come from
    // an option.
    if (file == "-") {
        *error = "standard input and output need --from or --to";
        return std::nullopt;
    }
    // Only the last path component is passed, so dots in folder names play no part.
    const auto format = FormatFromExtension(std::filesystem::path(file).filename().string());
    if (!format) {
        *error = "cannot tell the format of '" + file + "' from its extension; name it with --from or --to";
    }
    return format;
}

// A file read and filled to 256 entries over the base; false, with the
// reason on stderr, when that cannot be done.
bool LoadFullPalette(const std::string& file, PaletteFormat format, const FullPalette& base, bool truncate,
                     FullPalette* palette) {
    const Result<Bytes> input = ReadInputFile(file);
    if (!input) {
        FileError(file, input.reason());
        return false;
    }
    const Result<PaletteColors> read = ReadPalette(format, *input);
    if (!read) {
        FileError(file, read.reason());
        return false;
    }
    // The read colours are laid over `base` to make all 256 entries; the hint added to the error
    // points to --truncate.
    const Result<FullPalette> full = FillPalette(*read, base, truncate);
    if (!full) {
        FileError(file, full.reason() + " (--truncate keeps the first 256)");
        return false;
    }
    *palette = *full;
    return true;
}

// The base palette: the named file's, itself filled from the built-in one.
bool LoadBase(const ConvertOptions& options, FullPalette* base) {
    *base = DefaultPaletteTable();
    // Without --base the built-in table is the base as it stands.
    if (!options.base) {
        return true;
    }
    std::string error;
    // No option names the base's format, so it always comes from the extension; a base of "-" is
    // therefore refused.
    const auto format = ChooseFormat(*options.base, std::nullopt, &error);
    if (!format) {
        FileError(*options.base, error);
        return false;
    }
    // `base` is both the fill source and the destination: LoadFullPalette assigns only after
    // FillPalette has produced its result, so the fill reads the built-in table.
    return LoadFullPalette(*options.base, *format, *base, options.truncate, base);
}

// remap writes what Save Mapped Picture writes, so its output is named as
// that dialog names it: .bmp or .png.
bool IsMappedPictureName(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    // Lower-cases ASCII letters only, so ".PNG" or ".Bmp" also pass: 'P' (80) + 32 is 'p' (112).
    for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return extension == ".bmp" || extension == ".png";
}

// The picture mapped to the palette as Save Mapped Picture maps a sample
// shown by colour: the whole picture, in team group 0.
int Remap(const ConvertOptions& options) {
    const std::string& input = options.files[0];
    const std::string& output = options.files[1];
    const std::string& paletteFile = *options.palette;
    // Checked before anything is read, so a bad output name fails as wrong usage (2) and not as
    // file trouble. It also rules out "-" as OUTPUT.
    if (!IsMappedPictureName(output)) {
        return UsageError("remap writes a .bmp or .png file; '" + output + "' is neither");
    }
    // Standard input has no file to compare, so INPUT "-" is skipped, but the palette file is
    // always compared with OUTPUT.
    if ((input != "-" && SameFile(input, output)) || SameFile(paletteFile, output)) {
        return UsageError("OUTPUT is the same file as an input");
    }
    std::string error;
    // --from is not consulted here; the palette's format always comes from its extension.
    const auto format = ChooseFormat(paletteFile, std::nullopt, &error);
    if (!format) {
        return UsageError(error);
    }
    FullPalette base{};
    FullPalette palette{};
    if (!LoadBase(options, &base) || !LoadFullPalette(paletteFile, *format, base, options.truncate, &palette)) {
        return kFileTrouble;
    }
    const Result<DecodedPicture> picture = ReadPictureInput(input);
    if (!picture) {
        FileError(input, picture.reason());
        return kFileTrouble;
    }
    PictureMapping mapping;
    // The mapping is given its settings from the options: dithering, the team colours of the
    // loaded palette when --keep-team-colours was asked for, and the transparent index.
    mapping.byColour.dithering = options.dithering;
    if (options.keepTeamColours) {
        mapping.byColour.teamColours = TeamColoursOf(palette);
    }
    mapping.transparentIndex = options.transparentIndex;
    // The picture is encoded in memory first; nothing is written if encoding fails, so a failed
    // encode leaves no partial file.
    const Result<Bytes> bytes = WriteMappedPicture(output, *picture, palette, mapping);
    if (!bytes) {
        FileError(output, bytes.reason());
        return kFileTrouble;
    }
    const Result<void> written = WriteOutputFile(output, *bytes);
    if (!written) {
        FileError(output, written.reason());
        return kFileTrouble;
    }
    return kDone;
}

int Convert(const ConvertOptions& options) {
    const std::string& input = options.files[0];
    const std::string& output = options.files[1];
    std::string error;
    // Formats are settled, and writability is checked, before any file is read, so these mistakes
    // exit with 2 without touching the disk.
    const auto from = ChooseFormat(input, options.from, &error);
    if (!from) {
        return UsageError(error);
    }
    const auto to = ChooseFormat(output, options.to, &error);
    if (!to) {
        return UsageError(error);
    }
    // Some formats can be read but not written; this refuses them as OUTPUT.
    if (!CanWriteFormat(*to)) {
        return UsageError(std::string("palettes cannot be written as .") + FormatName(*to));
    }
    // Two dashes are allowed: stdin to stdout needs no file comparison.
    if (input != "-" && output != "-" && SameFile(input, output)) {
        return UsageError("INPUT and OUTPUT are the same file");
    }
    FullPalette base{};
    FullPalette palette{};
    if (!LoadBase(options, &base) || !LoadFullPalette(input, *from, base, options.truncate, &palette)) {
        return kFileTrouble;
    }
    WriteOptions writeOptions;
    if (output != "-") {
        // The output's stem is handed to the writer as the palette's name: "maps/desert.gpl" gives
        // "desert". Standard output leaves the name at its default.
        writeOptions.name = std::filesystem::path(output).stem().string();
    }
    const Result<Bytes> bytes = WritePalette(*to, palette, writeOptions);
    if (!bytes) {
        FileError(output, bytes.reason());
        return kFileTrouble;
    }
    const Result<void> written = WriteOutputFile(output, *bytes);
    if (!written) {
        FileError(output == "-" ? "standard output" : output, written.reason());
        return kFileTrouble;
    }
    // Runs after the file is written, so the warning never stops the conversion. --quiet silences
    // it.
    if (*to == PaletteFormat::Ppl && !options.quiet) {
        // Reported only when at least one entry is affected, and on stderr, so that stdout stays
        // the palette bytes when OUTPUT is "-".
        if (const int lost = CountPplPrecisionLoss(palette); lost != 0) {
            std::fprintf(stderr, "k2pal-convert: %d of 256 entries lost the two low bits of a channel in %s\n",
                         lost, output == "-" ? "standard output" : output.c_str());
        }
    }
    return kDone;
}

bool WantColorBlocks(ColorWhen when) {
    // Always and Never settle it; Auto shows colour blocks only when stdout is a terminal, TERM is
    // set and is not "dumb", and NO_COLOR is unset.
    if (when != ColorWhen::Auto) {
        return when == ColorWhen::Always;
    }
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && term != nullptr && std::strcmp(term, "dumb") != 0 &&
           std::getenv("NO_COLOR") == nullptr;
}

int Show(const ConvertOptions& options) {
    std::string error;
    const auto format = ChooseFormat(options.files[0], options.from, &error);
    if (!format) {
        return UsageError(error);
    }
    FullPalette base{};
    FullPalette palette{};
    if (!LoadBase(options, &base) || !LoadFullPalette(options.files[0], *format, base, options.truncate, &palette)) {
        return kFileTrouble;
    }
    // A failed write of the table exits with kFileTrouble (1).
    return PrintResult(FormatPaletteTable(palette, WantColorBlocks(options.color)), kDone, kFileTrouble);
}

// As diff does: 0 equal, 1 different, 2 for anything that stops the comparison.
int Diff(const ConvertOptions& options) {
    constexpr int kDiffTrouble = 2;
    // Standard input can be read only once, so it can stand for at most one side.
    if (options.files[0] == "-" && options.files[1] == "-") {
        return UsageError("only one of A and B can be standard input");
    }
    FullPalette base{};
    if (!LoadBase(options, &base)) {
        return kDiffTrouble;
    }
    // Both palettes are filled over the same base, so entries that neither file gives compare
    // equal.
    FullPalette palettes[2]{};
    for (int i = 0; i < 2; ++i) {
        std::string error;
        // --from, when given, names the format of both files.
        const auto format = ChooseFormat(options.files[i], options.from, &error);
        if (!format) {
            return UsageError(error);
        }
        if (!LoadFullPalette(options.files[i], *format, base, options.truncate, &palettes[i])) {
            return kDiffTrouble;
        }
    }
    const std::string text = FormatPaletteDiff(palettes[0], palettes[1]);
    // An empty diff text means equal (0), any text means different (1), and a failed write gives
    // 2.
    return PrintResult(text, text.empty() ? 0 : 1, kDiffTrouble);
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program's own name, is left out of the parsed arguments.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedOptions parsed = ParseConvertArguments(arguments);
    // A parse error stops the run with 2 before any action starts.
    if (!parsed.error.empty()) {
        return UsageError(parsed.error);
    }
    const ConvertOptions& options = parsed.options;
    // Convert leaves the switch by break; any action not listed also falls through to Convert.
    switch (options.action) {
    case ConvertAction::Help:
        return PrintResult(ConvertUsage(), kDone, kFileTrouble);
    case ConvertAction::Version:
        return PrintResult(std::string("k2pal-convert ") + K2PAL_VERSION + "\n", kDone, kFileTrouble);
    case ConvertAction::Show:
        return Show(options);
    case ConvertAction::Diff:
        return Diff(options);
    case ConvertAction::Remap:
        return Remap(options);
    case ConvertAction::Convert:
        break;
    }
    return Convert(options);
}
