// How a sample is drawn into the preview: by its own indices, or by colour
// (each pixel the nearest palette entry, made again at every palette
// change), with its transparent pixels and its surroundings showing the
// scene it was shown over, once or eight times in the team colours. Owns the
// user's choices for pictures loaded from a file and the shown sample.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bitmap/bitmap_image.h"
#include "imaging/colour_mapping.h"
#include "imaging/decoded_picture.h"

enum class SampleMode { kByIndex, kByColour };

// Remembered for the session; they apply to pictures loaded from a file.
struct SampleChoices {
    // Set once the user chose a mode while a picture from a file was shown;
    // until then each picture starts in its own default mode.
    std::optional<SampleMode> chosenMode;
    Dithering dithering = Dithering::kNone;
    bool keepTeamColours = true;
    bool teamColours = false;  // the sample eight times, in the team colours
    int teamShown = 0;         // the team a sample too large for eight copies shows
    bool transparentAsSelected = false;  // Save Mapped Picture's transparent pixels
};

extern const SampleChoices& sampleChoices;

// A sample at most this large shows its eight team copies side by side.
constexpr int kTeamCellSize = 128;

// What is shown now; empty while the default scene is.
struct ShownSample {
    std::shared_ptr<const DecodedPicture> picture;
    bool fromFile = false;  // built-in pictures are always shown by index, as they are
    SampleMode mode = SampleMode::kByIndex;
    // Group 0's four colours in the working palette when the picture was
    // loaded: the picture's team parts.
    std::array<std::uint32_t, 4> loadedTeamColours{};
    // SceneImage's pixels when the sample was first shown: what shows through
    // transparent pixels and around the sample.
    std::vector<BYTE> sceneUnder;
};

extern const std::optional<ShownSample>& shownSample;

// The mode a new picture starts in: by index only when it has indices and,
// once the user chose, when they chose it.
SampleMode StartingMode(const DecodedPicture& picture, bool fromFile);
// A new sample over what SceneImage shows now, with the working palette's
// team colours of this moment.
void BeginSample(std::shared_ptr<const DecodedPicture> picture, bool fromFile, const DWORD* palette);
// The default scene is back.
void EndSample();

// The sample as it is drawn with `palette`, written into `scene` (a 256 by
// 512 8-bit picture: SceneImage, or a record over its backup).
void DrawShownSample(BitmapImage* scene, const DWORD* palette);
// A palette change changes what the sample shows: it is shown by colour.
bool SampleFollowsPalette();

// The whole picture once, in team group 0, as it is mapped now (indices rows
// from the top); transparent pixels take `transparentIndex`.
std::vector<std::uint8_t> MapWholeSample(const DWORD* palette, std::uint8_t transparentIndex);

// Choices; each returns true when the shown sample looks different now.
bool ChooseSampleMode(SampleMode mode);
bool ChooseDithering(Dithering dithering);
bool ToggleKeepTeamColours();
bool ToggleTeamColours();
bool ChooseTeamShown(int team);
void ToggleTransparentAsSelected();
// A new window: the choices as the program starts with them, no sample.
void ResetSampleMapping();

// The mapping the choices give, for a picture loaded with these team colours.
MappingOptions SampleMappingOptions(const std::array<std::uint32_t, 4>& loadedTeamColours);
