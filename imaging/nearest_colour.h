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
// with one candidate answers without measuring. Boxes of 2 by 2 by 2 cells
// are worked out the same way first, and a cell measures only its box's
// candidates. An entry of the same colour as a lower one never wins and is
// left out. Every answer is also kept, in a block of the cell's 512 colours,
// since pictures (and the colours a dither asks for) repeat colours many
// times, and the colours asked for one after the other mostly share a cell,
// so the blocks in use stay in the processor's caches.
class NearestColour {
public:
    // `palette` holds 0x00RRGGBB values; `lookups`, about how many colours
    // will be asked for, sizes the room first kept for the answers.
    NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed, std::size_t lookups = 0);

    std::uint8_t Find(std::uint32_t rgb) {
        const std::uint32_t cell = CellOf(rgb);
        const std::uint32_t state = cellState_[cell];
        if (state < kOneAnswer) {
            std::uint8_t& answer = memory_[(std::size_t(state >> 8) << (3 * kFineBits)) | PlaceInCell(rgb)];
            if (answer != std::uint8_t(state)) return answer;
            answer = Search(cell, rgb);
            return answer;
        }
        if (state < kSearchAlways) return std::uint8_t(state);
        return FindOutsideMemory(cell, rgb);
    }

private:
    // Bits a channel gives to its cell, and to the colour's place in the cell.
    static constexpr int kCellBits = 5, kFineBits = 8 - kCellBits;
    static constexpr std::uint32_t kCells = 1u << (3 * kCellBits);
    // A cell's state: below kOneAnswer, its block of answers (bits 8 and up)
    // and the index that marks an answer not known yet (bits 0 to 7, an
    // entry that is none of the cell's candidates, so never an answer);
    // kOneAnswer plus the index the whole cell maps to; kSearchAlways when
    // every index is a candidate, so no index is free to mark the unknown;
    // kNotWorkedOut before the cell is first asked about.
    static constexpr std::uint32_t kOneAnswer = 0x80000000u, kSearchAlways = 0xC0000000u,
                                   kNotWorkedOut = 0xFFFFFFFFu;

    // An allowed entry of a colour no lower entry has; they are kept in
    // index order, so a lower position is a lower index.
    struct Entry {
        std::int32_t L, a, b;
        std::uint32_t index;
    };
    // A cell's candidates, each in 32 bits: its least squared distance from
    // the cell rounded down to a multiple of 256 (still a lower bound), and
    // its position among the entries in the low 8 bits; sorted, so by that
    // distance and then by position.
    struct CellCandidates {
        std::uint32_t start = 0;  // in candidates_
        std::uint16_t count = 0;
        std::uint8_t guess = 0;   // which of them lies nearest the cell's middle
    };

    static std::uint32_t CellOf(std::uint32_t rgb) {
        return ((rgb >> 9) & 0x7C00u) | ((rgb >> 6) & 0x3E0u) | ((rgb >> 3) & 0x1Fu);
    }
    // A cell's block is eight cubes of 4 by 4 by 4 colours, one to a cache
    // line, so colours a few levels apart, as a dither asks for one after the
    // other, mostly share a line.
    static std::uint32_t PlaceInCell(std::uint32_t rgb) {
        return ((rgb >> 10) & 0x100u) | ((rgb >> 3) & 0x80u) | ((rgb << 4) & 0x40u) | ((rgb >> 12) & 0x30u) |
               ((rgb >> 6) & 0xCu) | (rgb & 3u);
    }
    std::uint8_t FindOutsideMemory(std::uint32_t cell, std::uint32_t rgb);
    void AddCandidates(const OkLabBox& box, std::span<const std::uint32_t> from, std::vector<std::uint32_t>& to) const;
    std::span<const std::uint32_t> OuterCandidates(std::uint32_t cell);
    void WorkOutCell(std::uint32_t cell);
    std::uint8_t Search(std::uint32_t cell, std::uint32_t rgb) const;

    std::vector<Entry> entries_;
    std::vector<CellCandidates> cells_;
    std::vector<std::uint32_t> candidates_;
    // The same for boxes of 2 by 2 by 2 cells, worked out first; a box with
    // no candidate is not worked out yet (while there are entries, one is
    // always nearest).
    std::vector<std::uint32_t> allEntries_;  // every entry, packed as a candidate
    std::vector<CellCandidates> outer_;
    std::vector<std::uint32_t> outerCandidates_;
    std::vector<std::uint32_t> cellState_;
    std::vector<std::uint8_t> memory_;  // the cells' blocks of answers
};
