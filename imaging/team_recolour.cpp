#include "team_recolour.h"

#include <array>

void RecolourForTeam(std::span<std::uint8_t> indices, std::span<const std::uint8_t, 32> teamEntries, int group) {
    if (group <= 0 || group >= 8) return;
    // The four replacements composed into one table, so a pixel is looked up once.
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = std::uint8_t(i);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::uint8_t from = teamEntries[k], to = teamEntries[std::size_t(4 * group) + k];
        for (std::uint8_t& value : table)
            if (value == from) value = to;
    }
    for (std::uint8_t& index : indices) index = table[index];
}
