// Copy g of a mapped picture in team g's colours, made as the workers' team
// variants are: the indices of team group 0 replaced by group g's.
#pragma once

#include <cstdint>
#include <span>

// `teamEntries`: eight groups of four palette entries, group 0 first. Group
// 0's entry k becomes group g's entry k, the four replacements made one after
// another; group 0 leaves the indices as they are.
void RecolourForTeam(std::span<std::uint8_t> indices, std::span<const std::uint8_t, 32> teamEntries, int group);
