// The eight menus, made once at start-up and never destroyed.
#pragma once

#include "platform/win32.h"

extern HMENU menuBar;
extern HMENU paletteMenu;
extern HMENU oopsMenu;
extern HMENU viewMenu;
extern HMENU peonsMenu;
extern HMENU backgroundMenu;
extern HMENU helpMenu;
extern HMENU entryPopup;

// A submenu's handle as the item id of MF_POPUP items.
inline UINT_PTR SubmenuItem(HMENU submenu) { return reinterpret_cast<UINT_PTR>(submenu); }

// Makes the eight menus, then appends their items in the order of their
// positions.
void BuildMenus();
