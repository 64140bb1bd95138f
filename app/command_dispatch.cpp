/*
 * Routes each WM_COMMAND id to its handler in the editor's other parts, so the menus, the entry
 * popup and the shortcuts share one switch. Related ids share one handler that receives the id
 * itself: the sample colour, dithering and team choices go to SampleColoursCommand, and the peon
 * modes go to PeonModeCommand. Ids with no case of their own go on to DefWindowProcA.
 */
#include "app/command_dispatch.h"

#include "app/help_overlay.h"
#include "app/window_geometry.h"
#include "app/window_proc.h"
#include "files/palette_files.h"
#include "palette/entry_edits.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "scene/peons.h"
#include "scene/samples.h"
#include "shell/commands.h"

const char kAboutText[] =
    "The K2Pal developers' Kestrane 2 Palette Editor\r\n"
    "for modders of Kestrane 2 on Linux desktops.\r\n"
    "\r\n"
    "    Pictures, lettering and code drawn and written by the K2Pal developers.";

namespace {

// Ctrl+P: freezes moving peons, or brings back the last mode that moved them.
void ToggleFreeze() {
    // The guard lives until the function returns, so either RunCommand call below runs while it is
    // held.
    CommandInProgressGuard running;
    if (!peonsFrozen) {
        // RenderPeons runs before the freeze command, while the peons are still in their moving
        // mode.
        RenderPeons();
        RunCommand(IDM_FREEZE);
    } else {
        RunCommand(lastPeonMode);
    }
}

}  // namespace

LRESULT DispatchCommand(HWND window, WPARAM command, LPARAM lParam) {
    switch (command) {
    case IDM_EXIT:
        // Ends the program at once: no prompt, and the window is not destroyed.
        PostQuitMessage(0);
        return 0;
    case IDM_EDIT_COLOR:
        // -1 means that no entry is selected, and then nothing is edited.
        if (selectedEntry != -1) EditEntryColor(selectedEntry);
        return 0;
    case IDM_COPY_COLOR:
        CopyEntryColor();
        return 0;
    case IDM_PASTE_COLOR:
        PasteEntryColor();
        return 0;
    case IDM_SPREAD:
        SpreadCommand();
        return 0;
    case IDM_ABOUT:
        MessageBoxA(mainWindow, kAboutText, "Kestrane 2 Palette Editor", MB_OK);
        return 0;
    case IDM_DEFAULT_PALETTE:
        RestoreDefaultPalette();
        return 0;
    case IDM_DEFAULT_SCENE:
        RestoreDefaultScene();
        return 0;
    case IDM_HUMAN_SAMPLE:
        ShowSample(HumanSample);
        return 0;
    case IDM_LOAD_SAMPLE:
        // Load Sample passes no picture, where Human Sample passes HumanSample.
        ShowSample(nullptr);
        return 0;
    case IDM_SAVE_VIEW:
        SaveView();
        return 0;
    case IDM_SAMPLE_BY_INDEX:
    case IDM_SAMPLE_BY_COLOUR:
    case IDM_DITHER_NONE:
    case IDM_DITHER_ORDERED:
    case IDM_DITHER_FLOYD_STEINBERG:
    case IDM_KEEP_TEAM_COLOURS:
    case IDM_TEAM_COLOURS:
    case IDM_TRANSPARENT_AS_SELECTED:
    case IDM_TEAM_SHOWN:
    // The eight team ids are consecutive, IDM_TEAM_SHOWN through IDM_TEAM_SHOWN + 7, one per team.
    case IDM_TEAM_SHOWN + 1:
    case IDM_TEAM_SHOWN + 2:
    case IDM_TEAM_SHOWN + 3:
    case IDM_TEAM_SHOWN + 4:
    case IDM_TEAM_SHOWN + 5:
    case IDM_TEAM_SHOWN + 6:
    case IDM_TEAM_SHOWN + 7:
        SampleColoursCommand(static_cast<UINT>(command));
        return 0;
    case IDM_SAVE_MAPPED_PICTURE:
        SaveMappedPicture();
        return 0;
    case IDM_OPEN:
        OpenPaletteCommand();
        return 0;
    case IDM_SAVE:
        SavePaletteFile();
        return 0;
    case IDM_ROTATE:
    case IDM_STAND:
    case IDM_FREEZE:
    case IDM_FRONT:
    case IDM_BACK:
        PeonModeCommand(static_cast<UINT>(command));
        return 0;
    case IDM_TOGGLE_FREEZE:
        ToggleFreeze();
        return 0;
    case IDM_RELOAD_SAMPLE:
        ReloadSample();
        // Unlike the other handled commands, this one also goes on to DefWindowProcA after the
        // reload, and that call's result is returned.
        return DefWindowProcA(window, WM_COMMAND, command, lParam);
    case IDM_UNDO:
        UndoPaletteChange();
        return 0;
    case IDM_REDO:
        RedoPaletteChange();
        return 0;
    case IDM_CLEAR_HISTORY:
        HistoryClear();
        return 0;
    case IDM_ENTRY:
        // The Entry item only shows which entry is selected.
        return 0;
    case IDM_HELP:
        ToggleHelp();
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, command, lParam);
    }
}
