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
        bool repeated = false;
        for (std::size_t k = 0; k < L_.size() && !repeated; ++k) repeated = L_[k] == lab.L && a_[k] == lab.a && b_[k] == lab.b;
        if (repeated) continue;
        L_.push_back(lab.L);
        a_.push_back(lab.a);
        b_.push_back(lab.b);
        index_.push_back(std::uint8_t(i));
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
    const std::size_t n = L_.size();
    nearest_.resize(n);
    std::uint32_t bound = UINT32_MAX;
    for (std::size_t i = 0; i < n; ++i) {
        nearest_[i] = Near(L_[i], box.low.L, box.high.L) + Near(a_[i], box.low.a, box.high.a) +
                      Near(b_[i], box.low.b, box.high.b);
        bound = std::min(bound, Far(L_[i], box.low.L, box.high.L) + Far(a_[i], box.low.a, box.high.a) +
                                    Far(b_[i], box.low.b, box.high.b));
    }
    // Any colour of the cell is within `bound` of some entry, so its nearest
    // entry (and any entry tying with it) is too.
    const std::size_t start = candidates_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (nearest_[i] <= bound) candidates_.push_back({nearest_[i], L_[i], a_[i], b_[i], index_[i]});
    const auto first = candidates_.begin() + std::ptrdiff_t(start);
    std::sort(first, candidates_.end(), [](const Candidate& x, const Candidate& y) {
        return x.nearest != y.nearest ? x.nearest < y.nearest : x.index < y.index;
    });
    CellCandidates& found = cells_[cell];
    found.start = std::uint32_t(start);
    found.count = std::uint16_t(candidates_.size() - start);
    if (found.count <= 1) {
        cellState_[cell] = kOneAnswer | (found.count ? candidates_[start].index : 0);
        return;
    }
    const OkLab middle = OkLabFromRgb(low | (0x010101u << (kFineBits - 1)));
    std::uint64_t best = UINT64_MAX;
    EntryMask isCandidate;
    for (std::size_t k = 0; k < found.count; ++k) {
        const Candidate& c = candidates_[start + k];
        const std::uint64_t key = Key(OkLabDistance2(middle, OkLab{c.L, c.a, c.b}), std::uint8_t(k));
        if (key < best) best = key, found.guess = std::uint8_t(k);
        isCandidate.set(c.index);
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
    const Candidate* candidate = &candidates_[found.start];
    const Candidate* end = candidate + found.count;
    const OkLab colour = OkLabFromRgb(rgb);
    const auto key = [&](const Candidate& c) {
        const std::int32_t dL = c.L - colour.L, da = c.a - colour.a, db = c.b - colour.b;
        return Key(std::uint32_t(dL * dL) + std::uint32_t(da * da) + std::uint32_t(db * db), std::uint8_t(c.index));
    };
    std::uint64_t best = key(candidate[found.guess]);
    // Sorted by least distance: once that alone exceeds the best distance, no
    // later candidate can win or tie.
    for (; candidate != end && candidate->nearest <= (best >> 8); ++candidate) best = std::min(best, key(*candidate));
    return std::uint8_t(best & 0xFF);
}
