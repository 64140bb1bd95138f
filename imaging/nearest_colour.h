// The palette entry nearest to a colour: the smallest Euclidean distance in
// OKLab, ties going to the lower index.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "oklab.h"

// The entries a search may choose.
using EntryMask = std::bitset<256>;

// The definition itself: every allowed entry is measured. With no entry
// allowed the answer is 0.
std::uint8_t NearestEntryExhaustive(const OkLab& colour, std::span<const OkLab, 256> palette, const EntryMask& allowed);

// The same answer, fast. sRGB is cut into cells of 8 by 8 by 8 colours; the
// first time a cell is asked about, it is given the entries that can be
// nearest to any of its colours (those whose least distance from the cell's
// OKLab bounds is within the least of all entries' greatest distances),
// sorted by that least distance, so a search stops at the first candidate
// that cannot come as near as the best found; the candidate nearest the
// cell's middle is measured first, to make that bound tight at once. A cell
// with one candidate answers without measuring. An entry of the same colour
// as a lower one never wins and is left out. The answers of recent colours
// are also kept, since pictures (and the colours a dither asks for) repeat
// colours many times.
class NearestColour {
public:
    // `palette` holds 0x00RRGGBB values; `lookups`, about how many colours
    // will be asked for, sizes the memory of recent answers.
    NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed, std::size_t lookups = 0);

    std::uint8_t Find(std::uint32_t rgb) {
        rgb &= 0xFFFFFFu;
        std::uint32_t& slot = cache_[SlotOf(rgb)];
        if ((slot & 0xFFFFFFu) == rgb) return std::uint8_t(slot >> 24);
        const std::uint8_t answer = Search(rgb);
        slot = rgb | std::uint32_t(answer) << 24;
        return answer;
    }

private:
    static constexpr int kCellBits = 5;  // per channel

    struct Candidate {
        std::uint32_t nearest;   // the least squared distance from the cell
        std::uint32_t position;  // in the arrays of entries below
    };
    std::size_t SlotOf(std::uint32_t rgb) const { return std::uint32_t(rgb * 0x9E3779B1u) >> (32 - cacheBits_); }
    std::size_t CellOf(std::uint32_t rgb) const;
    void WorkOutCell(std::size_t cell);
    std::uint8_t Search(std::uint32_t rgb);

    // The allowed entries of distinct colours in index order, structure of arrays.
    std::vector<std::int32_t> L_, a_, b_;
    std::vector<std::uint8_t> index_;
    // Each cell's candidates: candidates_[cellStart_[cell] ..] for cellCount_[cell]; -1: not worked out yet.
    std::vector<std::int32_t> cellStart_;
    std::vector<std::uint16_t> cellCount_;
    std::vector<std::uint8_t> cellGuess_;  // which of them lies nearest the cell's middle
    std::vector<Candidate> candidates_;
    std::vector<std::uint32_t> nearest_;  // scratch of WorkOutCell
    // Recent answers, a slot for each hash of the colour: the colour in bits
    // 0 to 23, its answer in 24 to 31; one load for each look-up. An empty
    // slot holds a colour that does not hash to it.
    int cacheBits_;
    std::vector<std::uint32_t> cache_;
};
