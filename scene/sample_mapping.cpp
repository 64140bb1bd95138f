/*
 * Draws a sample picture into the 8-bit scene, either by copying its own indices or by mapping its
 * RGBA colours onto the palette, and keeps the user's choices and the shown sample in one
 * file-local state. BeginSample records the picture, its starting mode, the team colours of that
 * moment and a copy of the scene beneath it. DrawShownSample then puts that copy back and writes
 * the picture's lower-left part, once or as eight team-recoloured copies. The Choose and Toggle
 * functions change the choices and report whether a redraw is needed. The shown part's mapping is
 * kept across draws and forgotten whenever a sample begins, ends or is reset.
 */
#include "scene/sample_mapping.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "imaging/incremental_mapping.h"
#include "imaging/team_recolour.h"
#include "pictures/builtin_pictures.h"
#include "pictures/picture_records.h"

namespace {

struct SampleMappingState {
    SampleChoices sampleChoices;
    // Empty while the default scene is shown; set only by BeginSample.
    std::optional<ShownSample> shownSample;
    // The shown part's mapping, kept so that a palette edit remaps only what
    // it can change.
    IncrementalMapping shownMapping;
} owned;

}  // namespace

// Read-only views for other files; every write goes through `owned`.
const SampleChoices& sampleChoices = owned.sampleChoices;
const std::optional<ShownSample>& shownSample = owned.shownSample;

namespace {

// The team colour table as a fixed 32-entry array, the form both the mapping options and
// RecolourForTeam take.
std::array<std::uint8_t, 32> TeamEntries() {
    std::array<std::uint8_t, 32> entries{};
    std::copy(std::begin(TeamColourTable), std::end(TeamColourTable), entries.begin());
    return entries;
}

// The colour tables carry a reserved byte the mapping must not see, and lie
// in a file's bytes, where a DWORD need not be aligned.
std::array<std::uint32_t, 256> Colours(const DWORD* palette) {
    std::array<std::uint32_t, 256> colours{};
    std::memcpy(colours.data(), palette, sizeof(colours));
    // Drops the top byte, e.g. 0x7F102030 becomes 0x102030.
    for (std::uint32_t& colour : colours) colour &= 0xFFFFFFu;
    return colours;
}

bool FromFileShown() { return owned.shownSample && owned.shownSample->fromFile; }

bool ShownByColour() { return FromFileShown() && owned.shownSample->mode == SampleMode::kByColour; }

// A picture small enough that its eight team copies fit the preview side by side.
bool FitsTeamCells(const DecodedPicture& picture) {
    return picture.width <= kTeamCellSize && picture.height <= kTeamCellSize;
}

// Both sides must be at most kTeamCellSize, so a 128 by 100 picture gives eight copies and a 129
// by 10 one does not.
bool EightCopies() {
    return FromFileShown() && sampleChoices.teamColours && FitsTeamCells(*owned.shownSample->picture);
}


bool TransparentAt(const DecodedPicture& picture, int x, int y) {
    // A picture with no RGBA data has no transparent pixel.
    if (picture.rgba.empty()) return false;
    // The alpha byte is the fourth of each pixel's four, e.g. width 10, pixel (2, 1) reads byte
    // (1*10+2)*4+3 = 51.
    return picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 + 3] < kOpaqueAlpha;
}

// One part of the picture as it is shown: an index for each pixel and which
// pixels let the scene show through. The shown part by colour comes from the
// kept mapping; any other part is made in `scratch`.
const MappedPixels& PartOf(const ShownSample& sample, PixelRect rect, const DWORD* palette, bool shown,
                           MappedPixels& scratch) {
    const DecodedPicture& picture = *sample.picture;
    if (sample.mode == SampleMode::kByColour) {
        const RgbaPixels pixels{picture.width, picture.height, picture.rgba};
        const std::array<std::uint32_t, 256> colours = Colours(palette);
        const MappingOptions options = SampleMappingOptions(sample.loadedTeamColours);
        // Only the shown part goes through the kept mapping; any other rect would replace what it
        // holds.
        if (shown) return owned.shownMapping.Map(pixels, rect, colours, options);
        scratch = MapColours(pixels, rect, colours, options);
        return scratch;
    }
    // By index: the picture's own indices, row by row, with transparency still taken from its
    // alpha.
    MappedPixels& part = scratch;
    part.rect = rect;
    part.indices.resize(std::size_t(rect.width) * std::size_t(rect.height));
    part.transparent.resize(part.indices.size());
    for (int y = 0; y < rect.height; ++y) {
        const std::size_t from = std::size_t(rect.y + y) * std::size_t(picture.width) + std::size_t(rect.x);
        std::memcpy(&part.indices[std::size_t(y) * std::size_t(rect.width)], &picture.indices[from],
                    std::size_t(rect.width));
        for (int x = 0; x < rect.width; ++x)
            part.transparent[std::size_t(y) * std::size_t(rect.width) + std::size_t(x)] =
                TransparentAt(picture, rect.x + x, rect.y + y);
    }
    return part;
}

// Writes the part's opaque pixels with their top-left at column `left`, row
// `top` from the scene's top.
void Place(BitmapImage* scene, const std::vector<std::uint8_t>& indices, const MappedPixels& part, int width,
           int height, int left, int top) {
    for (int y = 0; y < height; ++y) {
        // Scene rows are stored bottom-up, so row top+y from the top is row height-1-(top+y), e.g.
        // height 512, top 0, y 0 is stored row 511.
        BYTE* row = scene->pixels + std::size_t(scene->height - 1 - (top + y)) * scene->stride + std::size_t(left);
        const std::size_t from = std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            if (!part.transparent[from + std::size_t(x)]) row[x] = indices[from + std::size_t(x)];
    }
}

}  // namespace

MappingOptions SampleMappingOptions(const std::array<std::uint32_t, 4>& loadedTeamColours) {
    MappingOptions options;
    options.dithering = sampleChoices.dithering;
    // The loaded colours let the mapping tell the picture's team parts apart from other colours.
    if (sampleChoices.keepTeamColours) {
        KeptTeamColours kept;
        kept.entries = TeamEntries();
        kept.loadedColours = loadedTeamColours;
        options.teamColours = kept;
    }
    return options;
}

SampleMode StartingMode(const DecodedPicture& picture, bool fromFile) {
    if (!fromFile) return SampleMode::kByIndex;
    if (!picture.HasIndices()) return SampleMode::kByColour;
    return sampleChoices.chosenMode.value_or(SampleMode::kByIndex);
}

void BeginSample(std::shared_ptr<const DecodedPicture> picture, bool fromFile, const DWORD* palette) {
    ShownSample sample;
    sample.mode = StartingMode(*picture, fromFile);
    sample.picture = std::move(picture);
    sample.fromFile = fromFile;
    const std::array<std::uint32_t, 256> colours = Colours(palette);
    // The working palette's colours at the first four team entries, taken now so later palette
    // edits do not change them.
    for (std::size_t k = 0; k < 4; ++k) sample.loadedTeamColours[k] = colours[TeamColourTable[k]];
    const std::size_t sceneBytes = std::size_t(SceneImage->stride) * std::size_t(SceneImage->height);
    // The whole scene buffer, stride times height bytes, padding included.
    sample.sceneUnder.assign(SceneImage->pixels, SceneImage->pixels + sceneBytes);
    owned.shownSample = std::move(sample);
    // The kept mapping belongs to the previous picture.
    owned.shownMapping.Forget();
}

void EndSample() {
    owned.shownSample.reset();
    owned.shownMapping.Forget();
}

void DrawShownSample(BitmapImage* scene, const DWORD* palette) {
    if (!owned.shownSample) return;
    const ShownSample& sample = *owned.shownSample;
    const std::size_t sceneBytes = std::size_t(scene->stride) * std::size_t(scene->height);
    // Only a copy of the same size is put back; otherwise the part is drawn over whatever the
    // scene holds.
    if (sample.sceneUnder.size() == sceneBytes) std::memcpy(scene->pixels, sample.sceneUnder.data(), sceneBytes);

    const DecodedPicture& picture = *sample.picture;
    const bool eight = EightCopies();
    // E.g. a 300 by 600 picture without eight copies on a 256 by 512 scene gives a 256 by 512
    // part.
    const int width = std::min(picture.width, eight ? kTeamCellSize : int(scene->width));
    const int height = std::min(picture.height, eight ? kTeamCellSize : int(scene->height));
    if (width <= 0 || height <= 0) return;
    // The lower-left part of the picture, as the preview has always shown a sample.
    MappedPixels scratch;
    const MappedPixels& part =
        PartOf(sample, PixelRect{0, picture.height - height, width, height}, palette, true, scratch);
    const std::array<std::uint8_t, 32> teams = TeamEntries();
    if (eight) {
        for (int group = 0; group < 8; ++group) {
            std::vector<std::uint8_t> copy = part.indices;
            RecolourForTeam(copy, teams, group);
            // Two columns by four rows of cells, e.g. group 5 goes to left 128, top 256.
            Place(scene, copy, part, width, height, kTeamCellSize * (group % 2), kTeamCellSize * (group / 2));
        }
        return;
    }
    // Group 0 is the picture as mapped; any other group recolours a copy.
    const int group = sample.fromFile && sampleChoices.teamColours ? sampleChoices.teamShown : 0;
    if (group == 0) {
        Place(scene, part.indices, part, width, height, 0, 0);
        return;
    }
    std::vector<std::uint8_t> copy = part.indices;
    RecolourForTeam(copy, teams, group);
    Place(scene, copy, part, width, height, 0, 0);
}

bool SampleFollowsPalette() { return ShownByColour(); }

std::vector<std::uint8_t> MapWholeSample(const DWORD* palette, std::uint8_t transparentIndex) {
    if (!owned.shownSample) return {};
    const DecodedPicture& picture = *owned.shownSample->picture;
    MappedPixels whole;
    // shown is false, so the kept mapping of the shown part stays as it is.
    PartOf(*owned.shownSample, PixelRect{0, 0, picture.width, picture.height}, palette, false, whole);
    for (std::size_t i = 0; i < whole.indices.size(); ++i)
        if (whole.transparent[i]) whole.indices[i] = transparentIndex;
    return std::move(whole.indices);
}

bool ChooseSampleMode(SampleMode mode) {
    if (!FromFileShown()) return false;
    // Refused without storing the choice, so a picture without indices stays by colour.
    if (mode == SampleMode::kByIndex && !owned.shownSample->picture->HasIndices()) return false;
    // Remembered for later pictures even when the shown mode does not change.
    owned.sampleChoices.chosenMode = mode;
    const bool changed = owned.shownSample->mode != mode;
    owned.shownSample->mode = mode;
    return changed;
}

bool ChooseDithering(Dithering dithering) {
    const bool changed = sampleChoices.dithering != dithering;
    owned.sampleChoices.dithering = dithering;
    // Dithering only matters when the sample is mapped by colour.
    return changed && ShownByColour();
}

bool ToggleKeepTeamColours() {
    owned.sampleChoices.keepTeamColours = !sampleChoices.keepTeamColours;
    // The toggle always changes the choice, so the answer depends only on the mode.
    return ShownByColour();
}

bool ToggleTeamColours() {
    owned.sampleChoices.teamColours = !sampleChoices.teamColours;
    return FromFileShown();
}

bool ChooseTeamShown(int team) {
    const bool changed = sampleChoices.teamShown != team;
    owned.sampleChoices.teamShown = team;
    // A change of team shows only while a single team copy is drawn.
    return changed && FromFileShown() && sampleChoices.teamColours && !EightCopies();
}

void ToggleTransparentAsSelected() {
    owned.sampleChoices.transparentAsSelected = !sampleChoices.transparentAsSelected;
}

void ResetSampleMapping() {
    owned.sampleChoices = SampleChoices{};
    owned.shownSample.reset();
    owned.shownMapping.Forget();
}
