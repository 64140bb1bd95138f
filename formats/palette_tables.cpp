// Triples to and from colour tables. Table entries are read and written as
// numbers, so the byte order of the machine does not matter.
#include "formats/ppl_triples.h"

ColorTable TriplesToTable(std::span<const std::uint8_t, kTripleBytes> triples) {
    ColorTable table{};
    for (std::size_t i = 0; i < kTableEntries; ++i) {
        table[i] = std::uint32_t{triples[3 * i]} | (std::uint32_t{triples[3 * i + 1]} << 8) |
                   (std::uint32_t{triples[3 * i + 2]} << 16);
    }
    return table;
}

Triples TableToTriples(std::span<const std::uint32_t, kTableEntries> table) {
    Triples triples{};
    for (std::size_t i = 0; i < kTableEntries; ++i) {
        triples[3 * i] = static_cast<std::uint8_t>(table[i]);
        triples[3 * i + 1] = static_cast<std::uint8_t>(table[i] >> 8);
        triples[3 * i + 2] = static_cast<std::uint8_t>(table[i] >> 16);
    }
    return triples;
}
