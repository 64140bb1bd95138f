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

// Up to 2^18 slots (1.25 MB): a dithered true-colour picture asks for so many
// colours that a larger memory pays; a small picture would spend more on
// clearing it than it saves.
NearestColour::NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed, std::size_t lookups)
    : cellStart_(std::size_t(1) << (3 * kCellBits), -1),
      cellCount_(std::size_t(1) << (3 * kCellBits), 0),
      cellGuess_(std::size_t(1) << (3 * kCellBits), 0),
      cacheBits_(std::clamp(int(std::bit_width(lookups)) - 3, 12, 18)),
      cache_(std::size_t(1) << cacheBits_, 0xFFFFFFu) {
    // White marks the empty slots, except its own slot, which black marks;
    // black's slot is 0, and white's is not.
    cache_[SlotOf(0xFFFFFF)] = 0;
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

std::size_t NearestColour::CellOf(std::uint32_t rgb) const {
    constexpr int kDrop = 8 - kCellBits, kMask = (1 << kCellBits) - 1;
    return (((rgb >> (16 + kDrop)) & kMask) << (2 * kCellBits)) | (((rgb >> (8 + kDrop)) & kMask) << kCellBits) |
           ((rgb >> kDrop) & kMask);
}

void NearestColour::WorkOutCell(std::size_t cell) {
    constexpr int kDrop = 8 - kCellBits, kMask = (1 << kCellBits) - 1;
    const std::uint32_t r = std::uint32_t(cell >> (2 * kCellBits)), g = std::uint32_t(cell >> kCellBits) & kMask,
                        b = std::uint32_t(cell) & kMask;
    const std::uint32_t low = (r << (16 + kDrop)) | (g << (8 + kDrop)) | (b << kDrop);
    const OkLabBox box = OkLabBoundsOf(low, low | (0x010101u * ((1u << kDrop) - 1)));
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
        if (nearest_[i] <= bound) candidates_.push_back({nearest_[i], std::uint32_t(i)});
    const auto first = candidates_.begin() + std::ptrdiff_t(start);
    std::sort(first, candidates_.end(), [](const Candidate& x, const Candidate& y) {
        return x.nearest != y.nearest ? x.nearest < y.nearest : x.position < y.position;
    });
    cellStart_[cell] = std::int32_t(start);
    cellCount_[cell] = std::uint16_t(candidates_.size() - start);
    if (cellCount_[cell] > 1) {
        const OkLab middle = OkLabFromRgb(low | (0x010101u << (kDrop - 1)));
        std::uint64_t best = UINT64_MAX;
        for (std::size_t k = 0; k < cellCount_[cell]; ++k) {
            const std::uint32_t i = candidates_[start + k].position;
            const std::uint64_t key = Key(OkLabDistance2(middle, OkLab{L_[i], a_[i], b_[i]}), std::uint8_t(k));
            if (key < best) best = key, cellGuess_[cell] = std::uint8_t(k);
        }
    }
}

std::uint8_t NearestColour::Search(std::uint32_t rgb) {
    if (L_.empty()) return 0;
    const std::size_t cell = CellOf(rgb);
    if (cellStart_[cell] < 0) WorkOutCell(cell);
    const Candidate* candidate = &candidates_[std::size_t(cellStart_[cell])];
    const Candidate* end = candidate + cellCount_[cell];
    if (end - candidate == 1) return index_[candidate->position];
    const OkLab colour = OkLabFromRgb(rgb);
    const auto distance2 = [&](std::size_t i) {
        const std::int32_t dL = L_[i] - colour.L, da = a_[i] - colour.a, db = b_[i] - colour.b;
        return std::uint32_t(dL * dL) + std::uint32_t(da * da) + std::uint32_t(db * db);
    };
    const std::size_t guess = candidate[cellGuess_[cell]].position;
    std::uint64_t best = Key(distance2(guess), index_[guess]);
    // Sorted by least distance: once that alone exceeds the best distance, no
    // later candidate can win or tie.
    for (; candidate != end && candidate->nearest <= (best >> 8); ++candidate) {
        const std::size_t i = candidate->position;
        best = std::min(best, Key(distance2(i), index_[i]));
    }
    return std::uint8_t(best & 0xFF);
}
