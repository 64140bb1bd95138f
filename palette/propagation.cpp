#include "palette/propagation.h"

#include "bitmap/bitmap_image.h"
#include "palette/swatch_grid.h"
#include "pictures/picture_records.h"
#include "shell/services.h"

int skipNextInvalidate = 0;

namespace {

SceneRecolor recolorScene = nullptr;
int deferring = 0;        // DeferredPropagation scopes alive
bool deferredChange = false;

}  // namespace

void SetSceneRecolor(SceneRecolor recolor) { recolorScene = recolor; }

void SkipNextInvalidate() { skipNextInvalidate = 1; }

void ApplyPalette(const DWORD* source) {
    if (source != SwatchImage->colorTable) {
        SetColorTable(SwatchImage, source);
    }
    // The scene and its peons take the colours through the routine the scene
    // handed down; the palette knows nothing of how they are drawn.
    if (recolorScene != nullptr) {
        recolorScene(source);
    }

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

void ApplyWorkingPalette() {
    if (deferring > 0) {
        deferredChange = true;
        return;
    }
    ApplyPalette(SwatchImage->colorTable);
}

DeferredPropagation::DeferredPropagation() { ++deferring; }

DeferredPropagation::~DeferredPropagation() {
    if (--deferring == 0 && deferredChange) {
        deferredChange = false;
        ApplyWorkingPalette();
    }
}
