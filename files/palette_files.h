// Palette files: opening .ppl, .pcx and 8-bit .bmp palettes and those of other
// drawing tools (.gpl, .pal, .act, .hex, .png), saving .ppl.
#pragma once

#include "platform/win32.h"

int DetectFileType(LPCSTR path);  // 1 PPL, 2 PCX, 3 BMP, 0 anything else (other palettes too)
void OpenPaletteFile(LPCSTR path);
int SavePaletteFile();            // 1 when a file was written
void OpenPaletteCommand();        // Palette>Open
// Files dropped on the window: the last one opens as Palette>Open opens it
// (several names count as on the command line); the drop is released.
void OpenDroppedFiles(HDROP drop);

// The whole file in a new block (the caller frees it with GlobalFree) and its
// length in *size (0 for an empty file); null when it cannot be opened or read
// whole, or is longer than maxBytes (then nothing is allocated or read).
BYTE* ReadWholeFile(LPCSTR path, DWORD* size, DWORD maxBytes);
