#include "scene/samples.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "files/file_dialog.h"
#include "bitmap/file_bytes.h"
#include "formats/mapped_picture.h"
#include "imaging/bmp_reader.h"
#include "palette/propagation.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "scene/peons.h"
#include "scene/sample_mapping.h"
#include "scene/view.h"
#include "shell/commands.h"
#include "shell/hooks.h"
#include "shell/services.h"

namespace {

struct SampleState {
    std::shared_ptr<const DecodedPicture> rememberedSample;
} owned;

constexpr char kNotEightBit[] = "Not an 8 bit .BMP file";
constexpr char kCannotRead[] = "Could not read the picture: ";

}  // namespace

const std::shared_ptr<const DecodedPicture>& rememberedSample = owned.rememberedSample;

void ForgetSample() {
    owned.rememberedSample.reset();
    ResetSampleMapping();
}

namespace {

// A built-in picture as the readers give pictures: its indices, rows from the
// top, and its colours. Only the columns its rows hold are taken; nothing
// when it has no pixels or is not 8-bit.
std::shared_ptr<const DecodedPicture> FromBitmap(const BitmapImage* picture) {
    const LONG width = std::min<LONG>(picture->width, static_cast<LONG>(std::min<DWORD>(picture->stride, 0x7FFFFFFF)));
    if (picture->bitCount != 8 || width <= 0 || picture->height <= 0) return nullptr;
    auto decoded = std::make_shared<DecodedPicture>();
    decoded->width = width;
    decoded->height = picture->height;
    const std::size_t count = std::size_t(width) * std::size_t(picture->height);
    decoded->indices.resize(count);
    decoded->rgba.resize(count * 4);
    // A built-in picture's table lies where its file image puts it, not
    // always on a 4-byte boundary: copied out as bytes.
    decoded->colorTable.resize(256);
    std::memcpy(decoded->colorTable.data(), picture->colorTable, 256 * sizeof(DWORD));
    for (LONG y = 0; y < picture->height; ++y) {
        const BYTE* row = picture->pixels + std::size_t(picture->height - 1 - y) * picture->stride;
        for (LONG x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const DWORD rgb = decoded->colorTable[row[x]];
            decoded->indices[at] = row[x];
            decoded->rgba[at * 4] = BYTE(rgb >> 16);
            decoded->rgba[at * 4 + 1] = BYTE(rgb >> 8);
            decoded->rgba[at * 4 + 2] = BYTE(rgb);
            decoded->rgba[at * 4 + 3] = 255;
        }
    }
    return decoded;
}

// The chosen file as a picture, or null after telling the user why not.
std::shared_ptr<const DecodedPicture> ReadSampleFile() {
    const Result<Bytes> bytes = ReadFileBytes(fileNameBuffer, kMaxBitmapFileBytes);
    // A file that is no picture we read at all is refused as it always was.
    if (!bytes || DetectPictureKind(*bytes) == PictureKind::kUnknown) {
        ShowError(kNotEightBit);
        return nullptr;
    }
    Result<DecodedPicture> read = ReadPicture(*bytes, kMaxDecodedPixelBytes);
    if (!read) {
        ShowError((kCannotRead + read.reason()).c_str());
        return nullptr;
    }
    return std::make_shared<const DecodedPicture>(read.release_value());
}

// As SaveBitmapFile writes: the platform replaces an existing file only
// when the new one is closed whole.
bool WriteBytesToFile(LPCSTR path, const Bytes& bytes) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL writeOk = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    const BOOL closeOk = CloseHandle(file);
    return writeOk && written == bytes.size() && closeOk;
}

void ShowPicture(std::shared_ptr<const DecodedPicture> picture, bool fromFile) {
    if (fromFile) owned.rememberedSample = picture;
    // A picture from a file is never the scene the next one stands on (Ctrl+L
    // shows the same one again): it goes over the scene that one went over,
    // or its team copies would stay behind it.
    const std::size_t sceneBytes = std::size_t(SceneImage->stride) * std::size_t(SceneImage->height);
    if (shownSample && shownSample->fromFile && shownSample->sceneUnder.size() == sceneBytes) {
        std::memcpy(SceneImage->pixels, shownSample->sceneUnder.data(), sceneBytes);
    }
    BeginSample(std::move(picture), fromFile, SwatchImage->colorTable);
    DrawShownSample(SceneImage, SwatchImage->colorTable);

    // Later restores of the scene bring back the sample, not the peons.
    ReplaceSceneBackup(SnapshotImage(SceneImage));
    ShowPeons(0);

    SkipNextInvalidate();
    ApplyWorkingPalette();
    ResetZoom();
    InvalidateWindow();
}

// A choice changed how the shown sample looks: drawn again where it is,
// zoom and pan kept.
void RedrawSample() {
    DrawShownSample(SceneImage, SwatchImage->colorTable);
    ReplaceSceneBackup(SnapshotImage(SceneImage));
    InvalidateView();
}

}  // namespace

void ShowSample(BitmapImage* picture) {
    if (picture != nullptr) {
        std::shared_ptr<const DecodedPicture> builtIn = FromBitmap(picture);
        if (builtIn == nullptr) {
            ShowError(kNotEightBit);
            return;
        }
        ShowPicture(std::move(builtIn), false);
        return;
    }
    if (!ChooseOpenFile(kSampleFilter)) {
        return;
    }
    std::shared_ptr<const DecodedPicture> loaded = ReadSampleFile();
    if (loaded != nullptr) ShowPicture(std::move(loaded), true);
}

void ReloadSample() {
    if (rememberedSample != nullptr) ShowPicture(rememberedSample, true);
}

void RestoreDefaultScene() {
    EndSample();
    RestoreImage(SceneImage, DefaultSceneSnapshot);
    ReplaceSceneBackup(SnapshotImage(SceneImage));
    ShowPeons(1);
    RenderPeons();
    // The view invalidation of RenderPeons repaints; no full-window redraw.
    SkipNextInvalidate();
    ApplyWorkingPalette();
    ResetZoom();
}

int SaveView() {
    if (!ChooseSaveFile(kBitmapFilter, "bmp")) {
        return 0;
    }
    if (const SaveOutcome saved = SaveBitmapFile(fileNameBuffer, SceneImage); saved != SaveOutcome::Saved) {
        ShowError(saved == SaveOutcome::NotCreated ? kCannotCreateMessage : kCannotWriteMessage);
        return 0;
    }
    // The view's colour table is the palette, so the palette is kept on disk
    // too; only then may a close skip its question.
    MarkPaletteSaved();
    return 1;
}

void SampleColoursCommand(UINT command) {
    bool redraw = false;
    switch (command) {
    case IDM_SAMPLE_BY_INDEX: redraw = ChooseSampleMode(SampleMode::kByIndex); break;
    case IDM_SAMPLE_BY_COLOUR: redraw = ChooseSampleMode(SampleMode::kByColour); break;
    case IDM_DITHER_NONE: redraw = ChooseDithering(Dithering::kNone); break;
    case IDM_DITHER_ORDERED: redraw = ChooseDithering(Dithering::kOrdered); break;
    case IDM_DITHER_FLOYD_STEINBERG: redraw = ChooseDithering(Dithering::kFloydSteinberg); break;
    case IDM_KEEP_TEAM_COLOURS: redraw = ToggleKeepTeamColours(); break;
    case IDM_TEAM_COLOURS: redraw = ToggleTeamColours(); break;
    case IDM_TRANSPARENT_AS_SELECTED: ToggleTransparentAsSelected(); break;
    default:
        if (command >= IDM_TEAM_SHOWN && command < IDM_TEAM_SHOWN + 8) {
            redraw = ChooseTeamShown(int(command - IDM_TEAM_SHOWN));
        }
        break;
    }
    if (redraw) RedrawSample();
    PublishStateChange();
}

int SaveMappedPicture() {
    if (!shownSample) return 0;
    if (!ChooseSaveFile(kMappedPictureFilter, "bmp")) return 0;
    PictureMapping mapping;
    mapping.byIndex = shownSample->mode == SampleMode::kByIndex;
    mapping.byColour = SampleMappingOptions(shownSample->loadedTeamColours);
    mapping.transparentIndex =
        std::uint8_t(sampleChoices.transparentAsSelected && selectedEntry >= 0 ? selectedEntry : 0);
    const std::span<const std::uint32_t, 256> palette(SwatchImage->colorTable, 256);
    const Result<Bytes> bytes = WriteMappedPicture(fileNameBuffer, *shownSample->picture, palette, mapping);
    if (!bytes || !WriteBytesToFile(fileNameBuffer, *bytes)) {
        ShowError(kCannotWriteMessage);
        return 0;
    }
    // The file carries the working palette, as Save View's does.
    MarkPaletteSaved();
    return 1;
}
