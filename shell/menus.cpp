/*
 * Builds the menu bar, its six submenus and the entry popup, giving each item a command number
 * from shell/commands.h. The handles are kept in globals for the rest of the editor, so BuildMenus
 * must run before any code touches a menu.
 */
#include "shell/menus.h"

#include "shell/commands.h"

HMENU menuBar;
HMENU paletteMenu;
HMENU oopsMenu;
HMENU viewMenu;
HMENU peonsMenu;
HMENU backgroundMenu;
HMENU helpMenu;
HMENU entryPopup;

namespace {

// Item data of the owner-drawn spacer; it is measured, never drawn.
char spacerData[] = "                  ";

}  // namespace

// Every handle is made before any item is appended, because MF_POPUP items take the submenu's
// handle as their id; a submenu may be filled after it is attached.
void BuildMenus() {
    menuBar = CreateMenu();
    paletteMenu = CreateMenu();
    oopsMenu = CreateMenu();
    viewMenu = CreateMenu();
    peonsMenu = CreateMenu();
    backgroundMenu = CreateMenu();
    helpMenu = CreateMenu();
    entryPopup = CreateMenu();

    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(paletteMenu), "&Palette");
    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(oopsMenu), "&Oops");
    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(viewMenu), "&View");
    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(helpMenu), "&Help");
    // Sits on the bar between Help and the Entry item.
    AppendMenuA(menuBar, MF_OWNERDRAW | MF_GRAYED, IDM_SPACER, spacerData);
    // Starts with a placeholder in EntryLabel's form; '&x' underlines x as the mnemonic, so the
    // text reads 0x00.
    AppendMenuA(menuBar, MF_STRING, IDM_ENTRY, "Entry 0&x00 (000)");

    AppendMenuA(paletteMenu, MF_STRING, IDM_OPEN, "&Open");
    AppendMenuA(paletteMenu, MF_STRING, IDM_SAVE, "&Save");
    AppendMenuA(paletteMenu, MF_STRING, IDM_DEFAULT_PALETTE, "&Default");
    AppendMenuA(paletteMenu, MF_STRING, IDM_EXIT, "E&xit");

    // Greyed with zero counts: there is no history to undo, redo or clear at start.
    AppendMenuA(oopsMenu, MF_STRING | MF_GRAYED, IDM_UNDO, "&Undo (0)");
    AppendMenuA(oopsMenu, MF_STRING | MF_GRAYED, IDM_REDO, "&Redo (0)");
    AppendMenuA(oopsMenu, MF_STRING | MF_GRAYED, IDM_CLEAR_HISTORY, "&Clear");

    AppendMenuA(viewMenu, MF_POPUP, SubmenuItem(peonsMenu), "&Peons");
    AppendMenuA(viewMenu, MF_POPUP, SubmenuItem(backgroundMenu), "&Background");

    // Stand starts checked as the peon mode in effect.
    AppendMenuA(peonsMenu, MF_STRING | MF_CHECKED, IDM_STAND, "&Stand");
    AppendMenuA(peonsMenu, MF_STRING, IDM_FREEZE, "&Freeze");
    AppendMenuA(peonsMenu, MF_STRING, IDM_ROTATE, "&Rotate");
    AppendMenuA(peonsMenu, MF_STRING, IDM_FRONT, "Fr&ont");
    AppendMenuA(peonsMenu, MF_STRING, IDM_BACK, "&Back");

    AppendMenuA(backgroundMenu, MF_STRING, IDM_DEFAULT_SCENE, "&Default");
    AppendMenuA(backgroundMenu, MF_STRING, IDM_HUMAN_SAMPLE, "&Human Sample");
    AppendMenuA(backgroundMenu, MF_STRING, IDM_LOAD_SAMPLE, "&Load Sample");
    AppendMenuA(backgroundMenu, MF_STRING, IDM_SAVE_VIEW, "&Save View");

    AppendMenuA(helpMenu, MF_STRING, IDM_HELP, "Show &Help");
    AppendMenuA(helpMenu, MF_STRING, IDM_ABOUT, "&About");

    AppendMenuA(entryPopup, MF_STRING, IDM_EDIT_COLOR, "&Edit Color");
    AppendMenuA(entryPopup, MF_STRING, IDM_COPY_COLOR, "&Copy Color");
    // Starts greyed: nothing has been copied yet.
    AppendMenuA(entryPopup, MF_STRING | MF_GRAYED, IDM_PASTE_COLOR, "&Paste Color");
    AppendMenuA(entryPopup, MF_STRING, IDM_SPREAD, "&Spread Start");
}
