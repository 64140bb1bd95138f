/*
 * Turns the converter's argument list into a ConvertOptions and an error line, and builds its help
 * text. ParseConvertArguments first takes an optional subcommand word, then walks the remaining
 * arguments left to right. Plain words become files, --help and --version end the walk at once,
 * and every other dash word goes to ParseOption, which tries the shared options and then
 * ParseRemapOption. TakeValue and IsOption accept both the --name=value and the --name value
 * spelling for each valued option. ConvertUsage puts the format list, built from PaletteFormats(),
 * between two fixed blocks of text.
 */
#include "convert_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The head of the help text; it ends with the heading that the list from FormatColumns follows.
constexpr char kUsageTop[] =
    "Usage: k2pal-convert [OPTIONS] INPUT OUTPUT\n"
    "       k2pal-convert show [OPTIONS] FILE\n"
    "       k2pal-convert diff [OPTIONS] A B\n"
    "       k2pal-convert remap INPUT OUTPUT --palette FILE [--dither none|ordered|fs]\n"
    "                     [--team-colours keep|free] [--transparent INDEX]\n"
    "Converts 256-colour palettes between Kestrane 2's .ppl and the formats of other tools,\n"
    "shows a palette as a table, lists the entries in which two palettes differ,\n"
    "or maps a BMP or PNG picture to a palette as a game-ready 8-bit .bmp or .png.\n"
    "\n"
    "Formats (by extension, or named with --from and --to):\n";

// ConvertUsage appends this block after the list of formats, so its first line reads as a note on
// that list.
constexpr char kUsageBottom[] =
    "A .bmp or .png is written as a 128 by 128 picture of the 256 swatches.\n"
    "\n"
    "Options:\n"
    "  --from FORMAT   read the input (or both files of diff) as FORMAT\n"
    "  --to FORMAT     write the output as FORMAT\n"
    "  --base FILE     fill the entries a shorter palette lacks from FILE\n"
    "                  (default: the editor's default palette)\n"
    "  --truncate      keep the first 256 colours of a longer palette instead of refusing it\n"
    "  --quiet         do not report the precision a .ppl output loses\n"
    "  --color=WHEN    colour blocks in show: auto (on a colour terminal), always, never\n"
    "  --palette FILE  remap: the palette to map to (a shorter one over the base)\n"
    "  --dither MODE   remap: none (the default), ordered (8 by 8 Bayer), fs (Floyd-Steinberg)\n"
    "  --team-colours keep|free\n"
    "                  remap: keep (the default) gives team group 0's entries only to pixels\n"
    "                  of exactly its four colours; free lets every entry compete\n"
    "  --transparent INDEX\n"
    "                  remap: the entry of transparent pixels (default 0)\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "A file named - is standard input or output; it needs --from or --to.\n"
    "remap reads its INPUT by its first bytes and writes OUTPUT by its extension.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 wrong usage.\n"
    "diff: 0 the palettes are equal, 1 they differ, 2 wrong usage or a file that cannot be read.\n";

// Where the second of the two columns starts.
constexpr std::size_t kSecondColumn = 51;

// One item per usage line of the list; formats sharing a line share the item.
std::vector<std::pair<std::string, std::string>> FormatItems() {
    // Only neighbouring formats with the same usage text are merged, so two formats with equal
    // usage that are apart in PaletteFormats() stay as two items; merged names join with a comma,
    // as in 'A, B'.
    std::vector<std::pair<std::string, std::string>> items;
    for (const PaletteFormatInfo* info : PaletteFormats()) {
        if (!items.empty() && items.back().second == info->usage) {
            items.back().first += std::string(", ") + info->name;
        } else {
            items.emplace_back(info->name, info->usage);
        }
    }
    return items;
}

// The formats in two columns: in the first the names stand in a field of six,
// in the second they are followed by two blanks.
std::string FormatColumns() {
    const auto items = FormatItems();
    std::string text;
    // Items go two to a line in list order: items 0 and 1 on the first line, 2 and 3 on the next,
    // and an odd last item alone.
    for (std::size_t i = 0; i < items.size(); i += 2) {
        std::string line = "  " + items[i].first;
        // Pads to column 8, which is two blanks of indent and six for the name, but always leaves
        // at least one blank: '  ppl' (5 characters) grows to 8, while a nine-character '
        // abcdefg' only grows to 10.
        line.resize(std::max<std::size_t>(line.size() + 1, 8), ' ');
        line += items[i].second;
        if (i + 1 < items.size()) {
            // The same rule holds for the second column at kSecondColumn: a line already 51 or
            // longer still gets one blank before the second item.
            line.resize(std::max(line.size() + 1, kSecondColumn), ' ');
            line += items[i + 1].first + "  " + items[i + 1].second;
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

// The list is built on each call, so a format added to PaletteFormats() appears in the help with
// nothing changed here.
std::string ConvertUsage() { return kUsageTop + FormatColumns() + kUsageBottom; }

namespace {

// With the --name=value form the value comes from the argument itself and *i stays put. Otherwise
// the next argument is the value, taken as it is even when it starts with a dash, and *i is
// advanced past it so the caller's loop skips it. '--from=' gives an empty value, and a bare
// option with nothing after it fails.
bool TakeValue(const std::vector<std::string>& args, std::size_t* i, std::string_view option,
               std::string* value, std::string* error) {
    const std::string& arg = args[*i];
    if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 && arg[option.size()] == '=') {
        *value = arg.substr(option.size() + 1);
        return true;
    }
    if (*i + 1 >= args.size()) {
        *error = std::string(option) + " needs a value";
        return false;
    }
    *value = args[++*i];
    return true;
}

// True for the bare option or for option=value. A longer word that merely starts with the option,
// such as --colors, is no match and ends up as an unknown option.
bool IsOption(const std::string& arg, std::string_view option) {
    return arg == option || (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
                             arg[option.size()] == '=');
}

// On an unknown name, *format is left empty as FormatFromName returned it, and the error names
// both the option and the value.
bool ParseFormat(std::string_view option, const std::string& value, std::optional<PaletteFormat>* format,
                 std::string* error) {
    *format = FormatFromName(value);
    if (!*format) {
        *error = std::string(option) + ": unknown format '" + value + "'";
        return false;
    }
    return true;
}

// A word among `names`, or an error that lists them.
template <std::size_t N>
std::optional<std::size_t> PickWord(std::string_view option, const std::string& value,
                                    const std::array<std::string_view, N>& names, std::string* error) {
    // The comparison is exact, so case matters and 'FS' is refused.
    for (std::size_t k = 0; k < N; ++k) {
        if (value == names[k]) return k;
    }
    *error = std::string(option) + ": expected ";
    // Joins the names as English. For none, ordered and fs: at k=0, 2 < 3 adds ', '; at k=1, 3 < 3
    // fails but 2 < 3 adds ' or '; at k=2 nothing is added. The result is 'none, ordered or fs'.
    for (std::size_t k = 0; k < N; ++k) {
        *error += std::string(names[k]) + (k + 2 < N ? ", " : k + 1 < N ? " or " : "");
    }
    *error += ", not '" + value + "'";
    return std::nullopt;
}

// An entry: a number from 0 to 255, in decimal.
bool ParseEntry(const std::string& value, std::uint8_t* entry, std::string* error) {
    int number = 0;
    // Only one to three decimal digits pass, so std::stoi never sees a sign, a blank or a number
    // too large for int. '007' gives 7, while '', '-1', '0x10' and '1000' are refused before any
    // conversion.
    const bool digits = !value.empty() && value.size() <= 3 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) number = std::stoi(value);
    // '256' has three digits and so reaches this test, which refuses it.
    if (!digits || number > 255) {
        *error = "--transparent: expected an entry from 0 to 255, not '" + value + "'";
        return false;
    }
    *entry = std::uint8_t(number);
    return true;
}

// remap's own options: empty when `args[*i]` is none of them, else whether
// it was sound.
std::optional<bool> ParseRemapOption(const std::vector<std::string>& args, std::size_t* i, ConvertOptions* options,
                                     std::string* error) {
    const std::string& arg = args[*i];
    const std::string_view option = IsOption(arg, "--palette")        ? "--palette"
                                    : IsOption(arg, "--dither")       ? "--dither"
                                    : IsOption(arg, "--team-colours") ? "--team-colours"
                                    : IsOption(arg, "--transparent")  ? "--transparent"
                                                                      : "";
    // Not one of the four options: nullopt lets ParseOption go on to its remaining options.
    if (option.empty()) return std::nullopt;
    std::string value;
    // This is checked before TakeValue, so under another action the value is not consumed. The
    // subcommand can only be the first argument, so action is already final here.
    if (options->action != ConvertAction::Remap) {
        *error = std::string(option) + " is only for remap";
        return false;
    }
    if (!TakeValue(args, i, option, &value, error)) return false;
    if (option == "--palette") {
        options->palette = value;
        return true;
    }
    // ParseEntry writes transparentIndex only when the number is valid.
    if (option == "--transparent") return ParseEntry(value, &options->transparentIndex, error);
    if (option == "--dither") {
        constexpr std::array<std::string_view, 3> kNames = {"none", "ordered", "fs"};
        // kModes follows the order of kNames, so the picked index selects the mode.
        constexpr Dithering kModes[] = {Dithering::kNone, Dithering::kOrdered, Dithering::kFloydSteinberg};
        const auto picked = PickWord(option, value, kNames, error);
        if (picked) options->dithering = kModes[*picked];
        return picked.has_value();
    }
    constexpr std::array<std::string_view, 2> kNames = {"keep", "free"};
    const auto picked = PickWord(option, value, kNames, error);
    // Only --team-colours is left at this point; 'keep' is index 0, so keepTeamColours is true
    // only for keep.
    if (picked) options->keepTeamColours = *picked == 0;
    return picked.has_value();
}

// The options shared by every action; false with an error on wrong usage.
bool ParseOption(const std::vector<std::string>& args, std::size_t* i, ConvertOptions* options,
                 std::string* error) {
    const std::string& arg = args[*i];
    std::string value;
    // The shared valued options come first, then remap's, then the flags. Repeating an option
    // overwrites its field, so the last one given wins.
    if (IsOption(arg, "--from")) {
        // The && stops at a failed TakeValue, so ParseFormat never sees an unset value.
        return TakeValue(args, i, "--from", &value, error) && ParseFormat("--from", value, &options->from, error);
    }
    if (IsOption(arg, "--to")) {
        return TakeValue(args, i, "--to", &value, error) && ParseFormat("--to", value, &options->to, error);
    }
    if (IsOption(arg, "--base")) {
        if (!TakeValue(args, i, "--base", &value, error)) {
            return false;
        }
        options->base = value;
        return true;
    }
    if (IsOption(arg, "--color")) {
        if (!TakeValue(args, i, "--color", &value, error)) {
            return false;
        }
        if (value == "auto") {
            options->color = ColorWhen::Auto;
        } else if (value == "always") {
            options->color = ColorWhen::Always;
        } else if (value == "never") {
            options->color = ColorWhen::Never;
        } else {
            *error = "--color: expected auto, always or never, not '" + value + "'";
            return false;
        }
        return true;
    }
    // Engaged only when the argument was one of remap's options; its value is then the verdict,
    // true for a sound option.
    if (const std::optional<bool> remap = ParseRemapOption(args, i, options, error)) {
        return *remap;
    }
    if (arg == "--truncate") {
        options->truncate = true;
        return true;
    }
    // -q is the only short spelling among the shared options. These flags take no value, so
    // '--quiet=yes' is reported as an unknown option.
    if (arg == "--quiet" || arg == "-q") {
        options->quiet = true;
        return true;
    }
    *error = "unknown option '" + arg + "'";
    return false;
}

}  // namespace

ParsedOptions ParseConvertArguments(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    ConvertOptions& options = parsed.options;
    std::size_t i = 0;
    // A first word of show, diff or remap is always the subcommand, never a file.
    if (!args.empty() && (args[0] == "show" || args[0] == "diff" || args[0] == "remap")) {
        // A subcommand word anywhere later, as in 'k2pal-convert a.ppl show', is just a file name.
        options.action = args[0] == "show"   ? ConvertAction::Show
                         : args[0] == "diff" ? ConvertAction::Diff
                                             : ConvertAction::Remap;
        i = 1;
    }
    // After '--' every argument is a file, so a file whose name starts with a dash can still be
    // given.
    bool onlyFiles = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // '-' (standard input or output) and an empty argument count as files, not as options.
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            options.files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help and version return at once, which skips the file count and later checks and
            // ignores any arguments after them; an error met earlier has already returned.
            options.action = ConvertAction::Help;
            return parsed;
        } else if (arg == "--version") {
            options.action = ConvertAction::Version;
            return parsed;
        } else if (!ParseOption(args, &i, &options, &parsed.error)) {
            return parsed;
        }
    }
    // Convert, Diff and Remap all want two files and only show wants one; 'k2pal-convert a.ppl'
    // gives 'expected an INPUT and an OUTPUT, got 1'.
    const std::size_t wanted = options.action == ConvertAction::Show ? 1 : 2;
    if (options.files.size() != wanted) {
        const char* names = options.action == ConvertAction::Show   ? "one FILE"
                            : options.action == ConvertAction::Diff ? "two files, A and B"
                                                                    : "an INPUT and an OUTPUT";
        parsed.error = std::string("expected ") + names + ", got " + std::to_string(options.files.size());
        return parsed;
    }
    // Only the first failing check is reported. On success parsed.error stays empty, which is how
    // a caller tells success from wrong usage.
    if (options.action != ConvertAction::Convert && options.to) {
        parsed.error = "--to is only for converting";
    } else if (options.action == ConvertAction::Remap && options.from) {
        parsed.error = "--from is not for remap: a picture is known by its first bytes, a palette by its extension";
    } else if (options.action == ConvertAction::Remap && !options.palette) {
        parsed.error = "remap needs --palette FILE";
    }
    return parsed;
}
