#include "palette/propagation.h"

#include "app/picture_records.h"
#include "app/window_proc.h"
#include "bitmap/bitmap_image.h"
#include "palette/swatch_grid.h"
#include "scene/peons.h"

int skipNextInvalidate = 0;

void ApplyPalette(const DWORD* source) {
    // The peons come off before the colours change, so the new backup is
    // taken from the bare scene.
    RestoreImage(SceneImage, SceneBackup);
    if (source != SwatchImage->colorTable) {
        SetColorTable(SwatchImage, source);
    }
    SetColorTable(SceneImage, source);
    SetColorTable(PeonSheet, source);

    // Should the copy fail, the old backup still holds the bare scene; its
    // stale colours are overwritten by the next palette change.
    BYTE* backup = SnapshotImage(SceneImage);
    if (backup != nullptr) {
        GlobalFree(SceneBackup);
        SceneBackup = backup;
    }
    RenderPeons();

    // The frame around the selected swatch shows that entry's current colour.
    if (selectedEntry >= 0) {
        ComputeFrameShades(selectedEntry);
    }

    if (skipNextInvalidate) {
        skipNextInvalidate = 0;
    } else {
        InvalidateWindow();
    }
}

void ApplyWorkingPalette() { ApplyPalette(SwatchImage->colorTable); }
