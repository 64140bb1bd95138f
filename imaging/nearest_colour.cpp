#include "nearest_colour.h"

#include <algorithm>
#include <numeric>

namespace {

// Distance first, index second, in one number: the smaller key wins, which is
// the tie rule.
std::uint64_t Key(std::uint32_t distance2, std::uint8_t index) { return (std::uint64_t(distance2) << 8) | index; }

}  // namespace

std::uint8_t NearestEntryExhaustive(const OkLab& colour, std::span<const OkLab, 256> palette, const EntryMask& allowed) {
    std::uint64_t best = UINT64_MAX;
    for (int i = 0; i < 256; ++i) {
        if (!allowed[std::size_t(i)]) continue;
        best = std::min(best, Key(OkLabDistance2(colour, palette[std::size_t(i)]), std::uint8_t(i)));
    }
    return best == UINT64_MAX ? 0 : std::uint8_t(best & 0xFF);
}

NearestColour::NearestColour(std::span<const std::uint32_t, 256> palette, const EntryMask& allowed)
    : cacheKeys_(std::size_t(1) << kCacheBits, 0), cacheAnswers_(std::size_t(1) << kCacheBits, 0) {
    std::vector<std::pair<OkLab, std::uint8_t>> entries;
    for (int i = 0; i < 256; ++i)
        if (allowed[std::size_t(i)]) entries.push_back({OkLabFromRgb(palette[std::size_t(i)]), std::uint8_t(i)});
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
        return x.first.L != y.first.L ? x.first.L < y.first.L : x.second < y.second;
    });
    for (const auto& [lab, index] : entries) {
        L_.push_back(lab.L);
        a_.push_back(lab.a);
        b_.push_back(lab.b);
        index_.push_back(index);
    }
}

std::uint8_t NearestColour::FindLab(const OkLab& colour) {
    const std::size_t n = L_.size();
    if (n == 0) return 0;
    const auto distance2 = [&](std::size_t i) {
        const std::int32_t dL = L_[i] - colour.L, da = a_[i] - colour.a, db = b_[i] - colour.b;
        return std::uint32_t(dL * dL) + std::uint32_t(da * da) + std::uint32_t(db * db);
    };
    // Start from the last answer: a good bound from the first step prunes most entries.
    std::size_t bestPosition = std::min(lastPosition_, n - 1);
    std::uint64_t best = Key(distance2(bestPosition), index_[bestPosition]);
    const std::size_t start = std::size_t(std::lower_bound(L_.begin(), L_.end(), colour.L) - L_.begin());
    // An entry whose lightness alone is farther than the best distance cannot
    // win, nor tie; nor can any entry beyond it in the same direction.
    for (std::size_t i = start; i < n; ++i) {
        const std::uint32_t dL = std::uint32_t(L_[i] - colour.L);
        if (std::uint64_t(dL * dL) > (best >> 8)) break;
        const std::uint64_t key = Key(distance2(i), index_[i]);
        if (key < best) best = key, bestPosition = i;
    }
    for (std::size_t i = start; i-- > 0;) {
        const std::uint32_t dL = std::uint32_t(colour.L - L_[i]);
        if (std::uint64_t(dL * dL) > (best >> 8)) break;
        const std::uint64_t key = Key(distance2(i), index_[i]);
        if (key < best) best = key, bestPosition = i;
    }
    lastPosition_ = bestPosition;
    return std::uint8_t(best & 0xFF);
}

std::uint8_t NearestColour::Find(std::uint32_t rgb) {
    rgb &= 0xFFFFFFu;
    const std::uint32_t tagged = rgb | 0x1000000u;
    const std::size_t slot = std::uint32_t(rgb * 0x9E3779B1u) >> (32 - kCacheBits);
    if (cacheKeys_[slot] == tagged) return cacheAnswers_[slot];
    const std::uint8_t answer = FindLab(OkLabFromRgb(rgb));
    cacheKeys_[slot] = tagged;
    cacheAnswers_[slot] = answer;
    return answer;
}
