// The conversions between the game's .ppl triples, a .pcx palette's triples
// and the editor's 1024-byte colour tables, all on exactly 256 entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Bytes in a palette of 256 red, green, blue triples.
constexpr std::size_t kTripleBytes = 768;
constexpr std::size_t kTableEntries = 256;

using Triples = std::array<std::uint8_t, kTripleBytes>;
// A colour table: 256 values, entry bytes 0, 1, 2 being blue, green, red.
using ColorTable = std::array<std::uint32_t, kTableEntries>;

// In place: byte 0 and byte 2 of every 3-byte entry exchanged.
void SwapTripleOrder(std::uint8_t* triples);
// In place: .ppl red, green, blue (0..63) to blue, green, red at 8 bits, each
// value times 4 kept to 8 bits.
void DecodePplTriples(std::uint8_t* triples);
// In place: blue, green, red at 8 bits to .ppl red, green, blue, each value
// shifted right by 2.
void EncodePplTriples(std::uint8_t* triples);

// Entry i takes bytes 3i, 3i+1, 3i+2 as its bytes 0, 1, 2, and 0 as byte 3.
ColorTable TriplesToTable(std::span<const std::uint8_t, kTripleBytes> triples);
// Bytes 0, 1, 2 of every entry, in order.
Triples TableToTriples(std::span<const std::uint32_t, kTableEntries> table);
