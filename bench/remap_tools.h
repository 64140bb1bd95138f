// The remapping benchmark's contestants: K2Pal's own mapping and the tools a
// modder might use instead, each mapping the same decoded pixels to the same
// palette with all 256 entries fixed and team colours free.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "remap_pictures.h"

using BenchPalette256 = std::array<std::uint32_t, 256>;

// Each tool's picture and palette in its own form, made once, so that a
// timed run does only the mapping.
class RemapTool {
public:
    virtual ~RemapTool() = default;
    virtual const char* Name() const = 0;
    // Untimed work before each timed Map (a fresh copy of a picture that
    // the tool maps in place).
    virtual void Prepare(bool /*fs*/) {}
    // Maps once; `fs` asks for Floyd–Steinberg, else no dither.
    virtual void Map(bool fs) = 0;
    // The colour (0x00RRGGBB) each pixel got in the last Map.
    virtual std::vector<std::uint32_t> Colours() const = 0;
};

std::vector<std::unique_ptr<RemapTool>> MakeRemapTools(const BenchPicture& picture, const BenchPalette256& palette);

// Pillow runs in Python, which times the mapping itself: the CPU seconds of
// one mapping (negative when Pillow could not run) and the colours chosen.
struct PillowRun {
    double cpuSeconds = -1;
    std::vector<std::uint32_t> colours;
    std::string failure;
};
PillowRun RunPillow(const BenchPicture& picture, const BenchPalette256& palette, bool fs);

// The mean OKLab distance between the picture's pixels and the colours chosen.
double MeanOkLabError(const BenchPicture& picture, const std::vector<std::uint32_t>& colours);
