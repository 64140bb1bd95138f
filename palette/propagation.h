// Every palette change ends here: the working palette (SwatchImage's colour
// table) is copied into the scene and the peon sheet, and the window repaints.
#pragma once

#include "platform/win32.h"

extern int skipNextInvalidate;

void ApplyPalette(const DWORD* source);
void ApplyWorkingPalette();
