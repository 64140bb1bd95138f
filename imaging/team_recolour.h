// Copy g of a mapped picture in team g's colours, made as the workers' team
// variants are: the indices of team group 0 replaced by group g's.
#pragma once

#include <cstdint>
#include <span>

// The palette entries of the eight team groups, four each, group 0 first:
// the workers' team colours. Written once here, below both the built-in
// pictures and the palette formats, so the editor and the converter share it.
inline constexpr std::uint8_t kTeamEntries[32] = {
    208, 209, 210, 211,  // red
    212, 213, 214, 215,  // blue
    216, 217, 218, 219,  // teal
    220, 221, 222, 223,  // violet
    224, 225, 226, 227,  // orange
    228, 229, 230, 231,  // black
    232, 233, 234, 235,  // white
    12, 13, 14, 15,      // yellow
};

// `teamEntries`: eight groups of four palette entries, group 0 first. Group
// 0's entry k becomes group g's entry k, the four replacements made one after
// another; group 0 leaves the indices as they are.
void RecolourForTeam(std::span<std::uint8_t> indices, std::span<const std::uint8_t, 32> teamEntries, int group);
