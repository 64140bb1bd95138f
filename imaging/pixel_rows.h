// Rows of stored pixels turned into 8-bit RGBA: the inner loops of the .bmp
// reader, where loading a large picture spends its time. Each gives exactly
// what its plain loop gives; on x86 they do sixteen bytes at a time (with
// SSSE3, or AVX2 for the lookups, where the processor has them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixel_rows {

// `width` pixels of blue, green, red (24 bits) into red, green, blue, 255.
void FromBgr(const std::uint8_t* row, std::size_t width, std::uint8_t* out);

// `width` pixels of blue, green, red and a fourth byte into red, green, blue
// and that byte (`alpha`) or 255.
void FromBgra(const std::uint8_t* row, std::size_t width, bool alpha, std::uint8_t* out);

// Where one channel lies in a 16-bit pixel: its mask, the mask's lowest bit,
// and its width (at most 8; 0 for no channel: 0, or 255 for alpha).
struct Channel16 {
    std::uint16_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// `width` 16-bit pixels (little-endian) into red, green, blue, alpha; a
// channel of fewer than 8 bits is widened by repeating its bits.
void FromWords16(const std::uint8_t* row, std::size_t width, const Channel16 (&channels)[4], std::uint8_t* out);

// `width` indices of 1, 4 or 8 bits (high bits first) into one byte each.
void Unpack(const std::uint8_t* row, int bitCount, std::size_t width, std::uint8_t* out);

// `width` indices through `lookup` (RGBA words).
void Colour(const std::uint8_t* indices, std::size_t width, const std::uint32_t (&lookup)[256], std::uint8_t* out);

}  // namespace pixel_rows
