// The colour mapping of one part of one picture, made again and again as the
// palette changes (a sample shown while the user edits), at the cost of what
// changed rather than of the whole part.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "colour_mapping.h"
#include "oklab.h"

// Without dithering and with the ordered dither, each pixel asks for one
// colour that the palette does not change, so every colour asked for keeps
// its nearest entry and that distance. When a few entries change, a colour's
// answer can only become a changed entry that now lies nearer (or ties and
// has the lower index), unless its answer was a changed entry, which is then
// searched for again. Floyd–Steinberg passes errors on, so any change can
// move any pixel: it is mapped whole each time.
class IncrementalMapping {
public:
    // What MapColours(picture, rect, palette, options) gives, always. The
    // picture's bytes must not change while this remembers them; Forget
    // before the same memory may hold another picture.
    const MappedPixels& Map(const RgbaPixels& picture, PixelRect rect, std::span<const std::uint32_t, 256> palette,
                            const MappingOptions& options);
    void Forget();

private:
    bool SameRequest(const RgbaPixels& picture, PixelRect rect, const MappingOptions& options) const;
    void MapAfresh(const RgbaPixels& picture, PixelRect rect, std::span<const std::uint32_t, 256> palette,
                   const MappingOptions& options);
    void RememberColours(const RgbaPixels& picture, const MappingOptions& options);
    // Each returns whether any colour's answer changed.
    bool FollowChangedEntries(std::span<const std::uint8_t> changed);
    bool SearchAgain(std::span<const std::uint32_t> colourIds);
    void WriteIndices();

    bool kept_ = false;  // the memory below answers for the last request
    // The last request.
    const std::uint8_t* bytes_ = nullptr;
    std::size_t byteCount_ = 0;
    int width_ = 0, height_ = 0;
    PixelRect rect_;
    MappingOptions options_;
    std::array<std::uint32_t, 256> palette_{};
    std::array<OkLab, 256> entryLabs_{};
    std::bitset<256> allowed_;

    MappedPixels mapped_;
    // For each pixel of the part, the colour it asks for, as a position in
    // the arrays below; kFixed for the pixels the rules fix.
    static constexpr std::uint32_t kFixed = UINT32_MAX;
    std::vector<std::uint32_t> colourOf_;
    // Each colour asked for: its value, in OKLab, and its answer as distance
    // and index in one key (distance << 8 | index: the smaller key wins,
    // which is the tie rule).
    std::vector<std::uint32_t> colours_;
    std::vector<std::int32_t> L_, a_, b_;
    std::vector<std::uint64_t> best_;
};
