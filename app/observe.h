// Read-only access to the editor's state for the scenario runner.
#pragma once
#include "platform/win32.h"
namespace observe {
DWORD PaletteEntry(int index);        // working palette (SwatchImage colour table), all 32 bits: 0xXXRRGGBB
DWORD SceneColor(int index);          // SceneImage colour table entry, all 32 bits
int SelectedEntry();
bool PaletteModified();
int UndoCount();
int RedoCount();
int ZoomShift();
int PanX();
int PanY();
unsigned MarkerCountdown();
POINT MarkerPosition();
int PeonFrame(int peon);              // 0..7
bool PeonsShown();
bool HelpMode();
// The sample's colours: "none" (no sample from a file shown), "index" or "colour".
const char* SampleMode();
const char* Dithering();              // "none", "ordered", "floyd-steinberg"
bool TeamColoursKept();
// "off", "eight" (a small sample's eight copies) or "one" (the team shown).
const char* TeamLayout();
int TeamShown();                      // 0..7
int TransparentIndex();               // the entry Save Mapped Picture gives transparent pixels
HMENU Menu(const char* name);         // "bar", "palette", "oops", "view", "peons", "background", "sample", "help", "popup"; null if unknown
}
