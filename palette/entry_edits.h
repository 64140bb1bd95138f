// Edits of single palette entries: the colour chooser, copy and paste, the
// spread between two entries, and the way back to the built-in palette.
#pragma once

#include "bitmap/bitmap_image.h"

constexpr DWORD kNoCopiedColor = 0xFFFFFFFFu;

extern const PaletteSnapshot& DefaultPalette;
extern const DWORD& copiedColor;
// Copy Color has enabled the Paste Color item.
extern const int& pasteEnabled;
// Spread Start was chosen: the Spread item reads "&Spread to Here".
extern const int& spreadPending;
extern const int& spreadStart;

// Window creation: DefaultPalette from the built-in SwatchImage (any earlier
// copy released), nothing copied to paste, no spread begun.
void KeepDefaultPalette();
void ResetEntryEdits();

DWORD SwapRedBlue(DWORD color);
// Masks to 6 bits per channel and makes `index` the selected entry; a spread
// writes its inner entries without moving the selection.
void SetEntryColor(int index, DWORD color);
void EditEntryColor(int index);
void SpreadEntries(int first, int second);

// The entry commands and Palette>Default.
void CopyEntryColor();
void PasteEntryColor();
void SpreadCommand();
void RestoreDefaultPalette();
