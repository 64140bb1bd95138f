// The conversions between the game's .ppl triples, a .pcx palette's triples
// and the editor's 1024-byte colour tables, all on exactly 256 entries.
#pragma once

#include "platform/win32.h"

// Bytes in a palette of 256 red, green, blue triples.
constexpr DWORD kTripleBytes = 768;

// In place: byte 0 and byte 2 of every 3-byte entry exchanged.
void SwapTripleOrder(BYTE* triples);
// In place: .ppl red, green, blue (0..63) to blue, green, red at 8 bits, each
// value times 4 kept to 8 bits.
void DecodePplTriples(BYTE* triples);
// In place: blue, green, red at 8 bits to .ppl red, green, blue, each value
// shifted right by 2.
void EncodePplTriples(BYTE* triples);

// A new 1024-byte table (GlobalFree it): entry i takes bytes 3i, 3i+1, 3i+2
// as its bytes 0, 1, 2, and 0 as byte 3. Null when no memory is left.
DWORD* TriplesToTable(const BYTE* triples);
// A new 768-byte buffer (GlobalFree it): bytes 0, 1, 2 of every entry.
BYTE* TableToTriples(const DWORD* table);
