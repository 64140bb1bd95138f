// The 16 by 16 swatch grid, the selected entry and the one the menu bar's
// Entry item names, and the frame around the selected swatch.
#pragma once

#include <string>

#include "platform/win32.h"

extern const int& selectedEntry;
// The entry the menu bar's Entry item names: the last one SelectEntry chose.
extern const int& labelledEntry;

int EntryAtCursor();
void CellPosition(int index, POINT* point);
void SelectEntry(int index);
// Moves the selection alone: no label, no frame shades, no repaint (an
// entry edit does those its own way).
void MarkEntrySelected(int index);
std::string EntryLabel(int index);
void ComputeFrameShades(int index);
// SwatchImage stretched over the grid, where EntryAtCursor looks for it.
void DrawSwatchGrid(HDC dc);
void DrawSelectionFrame(HDC dc, int index);
DWORD ScaleColor(DWORD color, int step);
DWORD MaxChannel(DWORD color);
