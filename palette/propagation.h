// Every palette change ends here: the working palette (SwatchImage's colour
// table) reaches the scene and the peon sheet, and the window repaints.
#pragma once

#include "platform/win32.h"

// Set by SkipNextInvalidate, cleared by the next ApplyPalette, which then
// leaves the repaint to its caller.
extern int skipNextInvalidate;

// How the scene takes a new palette: restore the bare scene, copy the colours
// into SceneImage and PeonSheet, take a new backup, redraw the peons. The
// scene lies above the palette, so it hands this down at window creation.
using SceneRecolor = void (*)(const DWORD* palette);
void SetSceneRecolor(SceneRecolor recolor);

void SkipNextInvalidate();
void ApplyPalette(const DWORD* source);
void ApplyWorkingPalette();
