#include "palette/propagation.h"

#include "bitmap/bitmap_image.h"
#include "palette/swatch_grid.h"
#include "pictures/picture_records.h"
#include "shell/hooks.h"
#include "shell/services.h"

namespace {

struct PropagationState {
    int skipNextInvalidate = 0;
} owned;

int deferring = 0;        // DeferredPropagation scopes alive
bool deferredChange = false;

}  // namespace

const int& skipNextInvalidate = owned.skipNextInvalidate;

void SkipNextInvalidate() { owned.skipNextInvalidate = 1; }

void ResetPropagation() { owned.skipNextInvalidate = 0; }

void ApplyPalette(const DWORD* source) {
    if (source != SwatchImage->colorTable) {
        SetColorTable(SwatchImage, source);
    }
    // The scene and its peons take the colours through the hook the
    // application filled; the palette knows nothing of how they are drawn.
    RecolorSceneHook(source);

    // The frame around the selected swatch shows that entry's current colour.
    if (selectedEntry >= 0) {
        ComputeFrameShades(selectedEntry);
    }

    if (skipNextInvalidate) {
        owned.skipNextInvalidate = 0;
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
