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
HMENU Menu(const char* name);         // "bar", "palette", "oops", "view", "peons", "background", "help", "popup"; null if unknown
}
