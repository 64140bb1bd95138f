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

NearestColour::NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed,
                             std::size_t /*lookups*/)
    : cells_(kCells), cellState_(kCells, kNotWorkedOut) {
    for (int i = 0; i < 256; ++i) {
        if (!allowed[std::size_t(i)]) continue;
        const OkLab lab = OkLabFromRgb(palette[std::size_t(i)]);
        const auto same = [&](const Entry& e) { return e.L == lab.L && e.a == lab.a && e.b == lab.b; };
        if (std::none_of(entries_.begin(), entries_.end(), same)) entries_.push_back({lab.L, lab.a, lab.b, std::uint32_t(i)});
    }
}

std::uint8_t NearestColour::FindOutsideMemory(std::uint32_t cell, std::uint32_t rgb) {
    if (cellState_[cell] == kNotWorkedOut) {
        WorkOutCell(cell);
        return Find(rgb);
    }
    return Search(cell, rgb);
}

void NearestColour::WorkOutCell(std::uint32_t cell) {
    constexpr std::uint32_t kMask = (1u << kCellBits) - 1;
    const std::uint32_t r = cell >> (2 * kCellBits), g = (cell >> kCellBits) & kMask, b = cell & kMask;
    const std::uint32_t low = (r << (16 + kFineBits)) | (g << (8 + kFineBits)) | (b << kFineBits);
    const OkLabBox box = OkLabBoundsOf(low, low | (0x010101u * ((1u << kFineBits) - 1)));
    std::uint32_t bound = UINT32_MAX;
    for (const Entry& e : entries_)
        bound = std::min(bound, Far(e.L, box.low.L, box.high.L) + Far(e.a, box.low.a, box.high.a) +
                                    Far(e.b, box.low.b, box.high.b));
    // Any colour of the cell is within `bound` of some entry, so its nearest
    // entry (and any entry tying with it) is too.
    const std::size_t start = candidates_.size();
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        const std::uint32_t nearest = Near(e.L, box.low.L, box.high.L) + Near(e.a, box.low.a, box.high.a) +
                                      Near(e.b, box.low.b, box.high.b);
        if (nearest <= bound) candidates_.push_back((nearest & ~0xFFu) | std::uint32_t(k));
    }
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
