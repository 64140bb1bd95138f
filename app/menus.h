// The eight menus, made once at start-up and never destroyed, and the one
// place that writes their items from the state the editor's parts publish.
#pragma once

#include "platform/win32.h"

extern const HMENU& menuBar;
extern const HMENU& paletteMenu;
extern const HMENU& oopsMenu;
extern const HMENU& viewMenu;
extern const HMENU& peonsMenu;
extern const HMENU& backgroundMenu;
extern const HMENU& sampleColoursMenu;
extern const HMENU& helpMenu;
extern const HMENU& entryPopup;

// A submenu's handle as the item id of MF_POPUP items.
inline UINT_PTR SubmenuItem(HMENU submenu) { return reinterpret_cast<UINT_PTR>(submenu); }

// Makes the eight menus, then appends their items in the order of their
// positions.
void BuildMenus();

// Rewrites every item whose published state differs from what the item
// shows; the menu bar is redrawn when the Entry item's text changed.
void UpdateMenus();

// The undo history's change callback: the Oops items show these counts, and
// redoUnavailable follows the redo count.
void UpdateUndoMenu(DWORD undoCount, DWORD redoCount);
