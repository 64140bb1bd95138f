#include "scene/samples.h"

#include <algorithm>
#include <cstdio>

#include "files/file_dialog.h"
#include "palette/propagation.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "scene/peons.h"
#include "scene/view.h"
#include "shell/services.h"

BitmapImage* rememberedSample;

namespace {

// The preview picture's size: at most this much of a sample is shown.
constexpr LONG kSceneWidth = 256;
constexpr LONG kSceneHeight = 512;

constexpr char kNotEightBit[] = "Not an 8 bit .BMP file";

}  // namespace

void ForgetSample() { rememberedSample = nullptr; }

void ShowSample(BitmapImage* picture) {
    bool fromFile = false;
    if (picture == nullptr) {
        if (!ChooseOpenFile(kBitmapFilter)) {
            return;
        }
        const Result<BitmapImage*> loaded = ReadBitmapFile(fileNameBuffer);
        // A file that is no usable bitmap at all (missing, truncated, empty
        // picture) is refused as plainly as one of the wrong depth; the
        // message box keeps its one text, the reason goes to standard error.
        if (!loaded) {
            std::fprintf(stderr, "k2pal: %s: %s\n", fileNameBuffer, loaded.reason().c_str());
            ShowError(kNotEightBit);
            return;
        }
        picture = *loaded;
        if (picture->bitCount != 8) {
            FreeBitmap(picture);
            ShowError(kNotEightBit);
            return;
        }
        fromFile = true;
    }

    // An empty or top-down picture has no rows to copy; a row shorter than the
    // copied width would read into the next row or past the picture.
    LONG width = std::min(picture->width, kSceneWidth);
    const LONG height = std::min(picture->height, kSceneHeight);
    if (width <= 0 || height <= 0 || picture->bitCount != 8) {
        if (fromFile) {
            FreeBitmap(picture);
        }
        ShowError(kNotEightBit);
        return;
    }
    width = static_cast<LONG>(std::min<DWORD>(static_cast<DWORD>(width), picture->stride));

    // The sample's bottom rows land at the top of the preview, upright; only
    // indices are copied, so it shows in the working palette.
    BlitIndexed(picture, 0, 0, width, height, SceneImage, 0, kSceneHeight - height, -1);

    if (fromFile) {
        FreeBitmap(rememberedSample);
        rememberedSample = picture;
    }

    // Later restores of the scene bring back the sample, not the peons.
    ReplaceSceneBackup(SnapshotImage(SceneImage));
    ShowPeons(0);

    SkipNextInvalidate();
    ApplyWorkingPalette();
    ResetZoom();
    InvalidateWindow();
}

void RestoreDefaultScene() {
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
