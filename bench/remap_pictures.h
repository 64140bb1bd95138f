// The pictures the remapping benchmark maps, drawn at run time by the
// project's own picture-drawing code (tools/), so no big file is kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BenchPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // R, G, B, A; rows from the top; all opaque
};

// A sprite sheet (the worker in eight headings and eight team colours,
// drawn at twice the size and averaged down, so its edges are blended), a
// tileset (the two scenes side by side in colours made for another
// palette), and true-colour pictures of `size` by `size` (the tileset
// enlarged smoothly under uneven light, nearly every pixel its own colour).
BenchPicture DrawSpriteSheet();
BenchPicture DrawTileset();
BenchPicture DrawTrueColour(int size);

// The palette the pictures are mapped to: the editor's default palette.
const std::array<std::uint32_t, 256>& BenchPalette();
