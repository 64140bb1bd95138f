#include "nearest_colour.h"

#include <algorithm>
#include <bit>

namespace {

// Distance first, index second, in one number: the smaller key wins, which is
// the tie rule.
std::uint64_t Key(std::uint32_t distance2, std::uint8_t index) { return (std::uint64_t(distance2) << 8) | index; }

// Squared distances from a point to the nearest and the farthest point of a
// box, along one axis. Boxes and entries lie in the sRGB gamut (with a unit of
// margin), where three such squares still fit in 32 bits.
std::uint32_t Near(std::int32_t v, std::int32_t low, std::int32_t high) {
    const std::int32_t d = std::max(std::max(low - v, v - high), 0);
    return std::uint32_t(d) * std::uint32_t(d);
}
std::uint32_t Far(std::int32_t v, std::int32_t low, std::int32_t high) {
    const std::int32_t d = std::max(v - low, high - v);
    return std::uint32_t(d) * std::uint32_t(d);
}

}  // namespace

std::uint8_t NearestEntryExhaustive(const OkLab& colour, std::span<const OkLab, 256> palette, const EntryMask& allowed) {
    std::uint64_t best = UINT64_MAX;
    for (int i = 0; i < 256; ++i) {
        if (!allowed[std::size_t(i)]) continue;
        best = std::min(best, Key(OkLabDistance2(colour, palette[std::size_t(i)]), std::uint8_t(i)));
    }
    return best == UINT64_MAX ? 0 : std::uint8_t(best & 0xFF);
}

NearestColour::NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed, std::size_t lookups)
    : cells_(kCells), outer_(kCells / 8), cellState_(kCells, kNotWorkedOut) {
    // About a byte of answers for each colour asked for: what a dither over
    // a true-colour picture comes to, without copying the blocks as they grow.
    memory_.reserve(std::min(lookups, std::size_t(kCells) << (3 * kFineBits)));
    for (int i = 0; i < 256; ++i) {
        if (!allowed[std::size_t(i)]) continue;
        const OkLab lab = OkLabFromRgb(palette[std::size_t(i)]);
        const auto same = [&](const Entry& e) { return e.L == lab.L && e.a == lab.a && e.b == lab.b; };
        if (std::none_of(entries_.begin(), entries_.end(), same)) entries_.push_back({lab.L, lab.a, lab.b, std::uint32_t(i)});
    }
    for (std::uint32_t k = 0; k < entries_.size(); ++k) allEntries_.push_back(k);
}

std::uint8_t NearestColour::FindOutsideMemory(std::uint32_t cell, std::uint32_t rgb) {
    if (cellState_[cell] == kNotWorkedOut) {
        WorkOutCell(cell);
        return Find(rgb);
    }
    return Search(cell, rgb);
}

// Any colour of the box is within `bound` of some entry, so its nearest
// entry (and any entry tying with it) is too. The entries are `from` (packed
// as candidates are) when given; any list holding every entry that can be
// nearest in the box will do, such as a larger box's candidates.
void NearestColour::AddCandidates(const OkLabBox& box, std::span<const std::uint32_t> from, std::vector<std::uint32_t>& to) const {
    const auto far = [&](const Entry& e) {
        return Far(e.L, box.low.L, box.high.L) + Far(e.a, box.low.a, box.high.a) + Far(e.b, box.low.b, box.high.b);
    };
    const auto near = [&](const Entry& e) {
        return Near(e.L, box.low.L, box.high.L) + Near(e.a, box.low.a, box.high.a) + Near(e.b, box.low.b, box.high.b);
    };
    std::uint32_t bound = UINT32_MAX;
    for (const std::uint32_t k : from) bound = std::min(bound, far(entries_[k & 0xFF]));
    for (const std::uint32_t k : from) {
        const std::uint32_t nearest = near(entries_[k & 0xFF]);
        if (nearest <= bound) to.push_back((nearest & ~0xFFu) | (k & 0xFF));
    }
}

// Boxes of 16 by 16 by 16 colours first, from all entries, then each cell
// from its box's candidates: a fraction of the entries to measure.
std::span<const std::uint32_t> NearestColour::OuterCandidates(std::uint32_t cell) {
    constexpr std::uint32_t kMask = (1u << kCellBits) - 1;
    const std::uint32_t outer = ((cell >> 1) & (kMask >> 1)) | ((cell >> 2) & ((kMask >> 1) << (kCellBits - 1))) |
                                ((cell >> 3) & ((kMask >> 1) << (2 * kCellBits - 2)));
    CellCandidates& found = outer_[outer];
    if (found.count == 0) {
        const std::uint32_t r = outer >> (2 * kCellBits - 2), g = (outer >> (kCellBits - 1)) & (kMask >> 1),
                            b = outer & (kMask >> 1);
        const std::uint32_t low = (r << 20) | (g << 12) | (b << 4);
        found.start = std::uint32_t(outerCandidates_.size());
        AddCandidates(OkLabBoundsOf(low, low | 0x0F0F0Fu), allEntries_, outerCandidates_);
        found.count = std::uint16_t(outerCandidates_.size() - found.start);
    }
    return {&outerCandidates_[found.start], found.count};
}

void NearestColour::WorkOutCell(std::uint32_t cell) {
    constexpr std::uint32_t kMask = (1u << kCellBits) - 1;
    const std::uint32_t r = cell >> (2 * kCellBits), g = (cell >> kCellBits) & kMask, b = cell & kMask;
    const std::uint32_t low = (r << (16 + kFineBits)) | (g << (8 + kFineBits)) | (b << kFineBits);
    const std::size_t start = candidates_.size();
    if (!entries_.empty())
        AddCandidates(OkLabBoundsOf(low, low | (0x010101u * ((1u << kFineBits) - 1))), OuterCandidates(cell), candidates_);
    std::sort(candidates_.begin() + std::ptrdiff_t(start), candidates_.end());
    CellCandidates& found = cells_[cell];
    found.start = std::uint32_t(start);
    found.count = std::uint16_t(candidates_.size() - start);
    if (found.count <= 1) {
        cellState_[cell] = kOneAnswer | (found.count ? entries_[candidates_[start] & 0xFF].index : 0);
        return;
    }
    const OkLab middle = OkLabFromRgb(low | (0x010101u << (kFineBits - 1)));
    std::uint64_t best = UINT64_MAX;
    EntryMask isCandidate;
    for (std::size_t k = 0; k < found.count; ++k) {
        const Entry& e = entries_[candidates_[start + k] & 0xFF];
        const std::uint64_t key = Key(OkLabDistance2(middle, OkLab{e.L, e.a, e.b}), std::uint8_t(k));
        if (key < best) best = key, found.guess = std::uint8_t(k);
        isCandidate.set(e.index);
    }
    std::uint32_t marker = 0;
    while (marker < 256 && isCandidate[marker]) ++marker;
    if (marker == 256) {
        cellState_[cell] = kSearchAlways;
        return;
    }
    const std::size_t block = memory_.size() >> (3 * kFineBits);
    memory_.resize(memory_.size() + (std::size_t(1) << (3 * kFineBits)), std::uint8_t(marker));
    cellState_[cell] = std::uint32_t(block << 8) | marker;
}

std::uint8_t NearestColour::Search(std::uint32_t cell, std::uint32_t rgb) const {
    const CellCandidates& found = cells_[cell];
    const std::uint32_t* candidate = &candidates_[found.start];
    const std::uint32_t* end = candidate + found.count;
    const OkLab colour = OkLabFromRgb(rgb);
    // Keyed by position, which orders as the index does.
    const auto key = [&](std::uint32_t packed) {
        const Entry& e = entries_[packed & 0xFF];
        const std::int32_t dL = e.L - colour.L, da = e.a - colour.a, db = e.b - colour.b;
        return Key(std::uint32_t(dL * dL) + std::uint32_t(da * da) + std::uint32_t(db * db), std::uint8_t(packed));
    };
    std::uint64_t best = key(candidate[found.guess]);
    // Sorted by a lower bound of the distance: once that exceeds the best
    // distance, no later candidate can win or tie.
    for (; candidate != end && (*candidate & ~0xFFu) <= (best >> 8); ++candidate) best = std::min(best, key(*candidate));
    return std::uint8_t(entries_[best & 0xFF].index);
}
