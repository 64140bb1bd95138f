// The converter's command line, parsed into what to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "imaging/colour_mapping.h"

enum class ConvertAction { Convert, Show, Diff, Remap, Help, Version };
enum class ColorWhen { Auto, Always, Never };

struct ConvertOptions {
    ConvertAction action = ConvertAction::Convert;
    std::vector<std::string> files;  // INPUT OUTPUT, FILE, or A B
    std::optional<PaletteFormat> from;
    std::optional<PaletteFormat> to;
    std::optional<std::string> base;
    bool truncate = false;
    bool quiet = false;
    ColorWhen color = ColorWhen::Auto;
    // remap: the palette the picture is mapped to, and how.
    std::optional<std::string> palette;
    Dithering dithering = Dithering::kNone;
    bool keepTeamColours = true;
    std::uint8_t transparentIndex = 0;
};

struct ParsedOptions {
    ConvertOptions options;
    std::string error;  // wrong usage, said in a line; empty when none
};

ParsedOptions ParseConvertArguments(const std::vector<std::string>& arguments);

// The help text; its list of formats comes from the formats themselves.
std::string ConvertUsage();
