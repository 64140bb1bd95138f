// Every palette change ends here: the working palette (SwatchImage's colour
// table) reaches the scene and the peon sheet, and the window repaints.
#pragma once

#include "platform/win32.h"

// Set by SkipNextInvalidate, cleared by the next ApplyPalette, which then
// leaves the repaint to its caller.
extern const int& skipNextInvalidate;

void SkipNextInvalidate();
// A new window: the next palette change repaints.
void ResetPropagation();
void ApplyPalette(const DWORD* source);
void ApplyWorkingPalette();

// While one is alive, ApplyWorkingPalette only notes that the working palette
// changed, and the last one to end applies it once. A spread writes up to 254
// entries one by one; applying the palette after each would leave every
// picture exactly as applying it once at the end does.
class DeferredPropagation {
public:
    DeferredPropagation();
    ~DeferredPropagation();
    DeferredPropagation(const DeferredPropagation&) = delete;
    DeferredPropagation& operator=(const DeferredPropagation&) = delete;
};
