// Palette files: reading .ppl, .pcx and 8-bit .bmp palettes, writing .ppl.
#pragma once

#include "platform/win32.h"

int DetectFileType(LPCSTR path);  // 1 PPL, 2 PCX, 3 BMP, 0 anything else
void OpenPaletteFile(LPCSTR path);
int SavePaletteFile();            // 1 when a file was written
void OpenPaletteCommand();        // Palette>Open

// Bytes in a palette of 256 red, green, blue triples.
constexpr DWORD kTripleBytes = 768;

// The whole file in a new block (the caller frees it with GlobalFree) and its
// length in *size (0 for an empty file); null when it cannot be opened or read
// whole.
BYTE* ReadWholeFile(LPCSTR path, DWORD* size);

void SwapTripleOrder(BYTE* triples);
void DecodePplTriples(BYTE* triples);
void EncodePplTriples(BYTE* triples);
DWORD* TriplesToTable(const BYTE* triples);
BYTE* TableToTriples(const DWORD* table);
