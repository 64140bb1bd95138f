#include "incremental_mapping.h"

#include <algorithm>
#include <bit>

#include "dither.h"
#include "nearest_colour.h"

namespace {

std::uint64_t Key(std::uint32_t distance2, std::uint8_t index) { return (std::uint64_t(distance2) << 8) | index; }

bool SameTeams(const std::optional<KeptTeamColours>& x, const std::optional<KeptTeamColours>& y) {
    if (x.has_value() != y.has_value()) return false;
    return !x || (x->entries == y->entries && x->loadedColours == y->loadedColours);
}

// Beyond this many changed entries, measuring each colour against every one
// of them costs more than searching for each colour again.
constexpr std::size_t kMostFollowed = 16;

// Colours to their positions in a table, for the pixels of one part.
class ColourIds {
public:
    // Twice as many slots as pixels, and no more than twice as many as there
    // are colours.
    explicit ColourIds(std::size_t pixels)
        : bits_(std::clamp(int(std::bit_width(pixels)) + 1, 4, 25)), slots_(std::size_t(1) << bits_, kEmpty) {}

    // The colour's position; `colours` grows by the colour the first time.
    std::uint32_t Of(std::uint32_t rgb, std::vector<std::uint32_t>& colours) {
        std::size_t slot = std::size_t(std::uint32_t(rgb * 0x9E3779B1u) >> (32 - bits_));
        const std::size_t mask = slots_.size() - 1;
        for (;; slot = (slot + 1) & mask) {
            if (slots_[slot] == kEmpty) {
                slots_[slot] = std::uint32_t(colours.size());
                colours.push_back(rgb);
                return slots_[slot];
            }
            if (colours[slots_[slot]] == rgb) return slots_[slot];
        }
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    int bits_;
    std::vector<std::uint32_t> slots_;  // at most half full
};

}  // namespace

void IncrementalMapping::Forget() {
    kept_ = false;
    bytes_ = nullptr;
}

bool IncrementalMapping::SameRequest(const RgbaPixels& picture, PixelRect rect, const MappingOptions& options) const {
    return kept_ && picture.bytes.data() == bytes_ && picture.bytes.size() == byteCount_ &&
           picture.width == width_ && picture.height == height_ && rect.x == rect_.x && rect.y == rect_.y &&
           rect.width == rect_.width && rect.height == rect_.height && options.dithering == options_.dithering &&
           SameTeams(options.teamColours, options_.teamColours);
}

const MappedPixels& IncrementalMapping::Map(const RgbaPixels& picture, PixelRect rect,
                                            std::span<const std::uint32_t, 256> palette,
                                            const MappingOptions& options) {
    if (!SameRequest(picture, rect, options)) {
        MapAfresh(picture, rect, palette, options);
        return mapped_;
    }
    // Entries the search may not choose change no answer.
    std::vector<std::uint8_t> changed;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t colour = palette[i] & 0xFFFFFFu;
        if (colour == palette_[i]) continue;
        palette_[i] = colour;
        entryLabs_[i] = OkLabFromRgb(colour);
        if (allowed_[i]) changed.push_back(std::uint8_t(i));
    }
    if (changed.empty()) return mapped_;
    bool moved = false;
    if (changed.size() > kMostFollowed) {
        std::vector<std::uint32_t> all(colours_.size());
        for (std::size_t id = 0; id < all.size(); ++id) all[id] = std::uint32_t(id);
        moved = SearchAgain(all);
    } else {
        moved = FollowChangedEntries(changed);
    }
    if (moved) WriteIndices();
    return mapped_;
}

void IncrementalMapping::MapAfresh(const RgbaPixels& picture, PixelRect rect,
                                   std::span<const std::uint32_t, 256> palette, const MappingOptions& options) {
    mapped_ = MapColours(picture, rect, palette, options);
    bytes_ = picture.bytes.data();
    byteCount_ = picture.bytes.size();
    width_ = picture.width, height_ = picture.height;
    rect_ = rect;
    options_ = options;
    for (std::size_t i = 0; i < 256; ++i) {
        palette_[i] = palette[i] & 0xFFFFFFu;
        entryLabs_[i] = OkLabFromRgb(palette_[i]);
    }
    allowed_ = AllowedEntries(options);
    kept_ = options.dithering != Dithering::kFloydSteinberg;
    if (kept_) RememberColours(picture, options);
}

// Each colour's key from the answer the whole mapping gave it: that answer
// is the least key of all allowed entries.
void IncrementalMapping::RememberColours(const RgbaPixels& picture, const MappingOptions& options) {
    const PixelRect& part = mapped_.rect;
    const std::size_t count = mapped_.indices.size();
    colourOf_.assign(count, kFixed);
    colours_.clear(), L_.clear(), a_.clear(), b_.clear(), best_.clear();
    ColourIds ids(count);
    const bool ordered = options.dithering == Dithering::kOrdered;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const int px = part.x + x, py = part.y + y;
            const std::uint32_t rgb = picture.Rgb(px, py);
            if (FixedIndex(options, picture.Alpha(px, py), rgb) >= 0) continue;
            const std::size_t p = std::size_t(y) * std::size_t(part.width) + std::size_t(x);
            const std::size_t known = colours_.size();
            colourOf_[p] = ids.Of(ordered ? OrderedTarget(rgb, px, py) : rgb, colours_);
            if (colourOf_[p] < known) continue;
            const OkLab lab = OkLabFromRgb(colours_.back());
            const std::uint8_t answer = mapped_.indices[p];
            L_.push_back(lab.L), a_.push_back(lab.a), b_.push_back(lab.b);
            best_.push_back(Key(OkLabDistance2(lab, entryLabs_[answer]), answer));
        }
}

bool IncrementalMapping::FollowChangedEntries(std::span<const std::uint8_t> changed) {
    std::array<bool, 256> isChanged{};
    for (const std::uint8_t entry : changed) isChanged[entry] = true;
    // Colours whose answer changed colour: its old distance means nothing
    // now, so they are searched for again.
    std::vector<std::uint32_t> lost;
    const std::size_t n = colours_.size();
    for (std::size_t id = 0; id < n; ++id)
        if (isChanged[std::uint8_t(best_[id])]) lost.push_back(std::uint32_t(id));
    // Every other colour's answer is still the nearest of the unchanged
    // entries, so only the changed ones can beat it.
    bool moved = false;
    for (const std::uint8_t entry : changed) {
        const OkLab e = entryLabs_[entry];
        for (std::size_t id = 0; id < n; ++id) {
            const std::int32_t dL = L_[id] - e.L, da = a_[id] - e.a, db = b_[id] - e.b;
            const std::uint64_t key =
                Key(std::uint32_t(dL * dL) + std::uint32_t(da * da) + std::uint32_t(db * db), entry);
            if (key < best_[id]) best_[id] = key, moved = true;
        }
    }
    return SearchAgain(lost) || moved;
}

bool IncrementalMapping::SearchAgain(std::span<const std::uint32_t> colourIds) {
    if (colourIds.empty()) return false;
    NearestColour nearest(palette_, allowed_, colourIds.size());
    bool moved = false;
    for (const std::uint32_t id : colourIds) {
        const std::uint8_t answer = nearest.Find(colours_[id]);
        const std::uint64_t key = Key(OkLabDistance2(OkLab{L_[id], a_[id], b_[id]}, entryLabs_[answer]), answer);
        moved |= key != best_[id];
        best_[id] = key;
    }
    return moved;
}

void IncrementalMapping::WriteIndices() {
    for (std::size_t p = 0; p < colourOf_.size(); ++p)
        if (colourOf_[p] != kFixed) mapped_.indices[p] = std::uint8_t(best_[colourOf_[p]]);
}
