// A picture of palette indices as a file the game and drawing tools take: an
// 8-bit BMP, or an 8-bit indexed PNG, each with the full 256-colour table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.h"
#include "base/whole_file.h"

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> indices;        // width * height, rows from the top
    std::span<const std::uint32_t, 256> palette;  // 0x00RRGGBB; a reserved top byte is dropped
};

// Bottom-up rows, a 40-byte info header and 256 table entries.
Result<Bytes> WriteIndexedBmp(const IndexedPicture& picture);
Result<Bytes> WriteIndexedPng(const IndexedPicture& picture);
// PNG when the name ends in ".png" (any letter case), BMP otherwise.
Result<Bytes> WriteIndexedPicture(std::string_view name, const IndexedPicture& picture);
