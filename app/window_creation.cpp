/*
 * Builds the main window's state on WM_CREATE: shell hooks, the saved mark, undo history,
 * pictures, palette edits, peons, view, and then the palette named on the command line. All of
 * that runs under one UndoSuppression, so the start-up palette leaves no undo step. Only
 * afterwards do the timer and file dropping start.
 */
#include "app/window_creation.h"

#include "app/argument_block.h"
#include "app/menus.h"
#include "app/timer.h"
#include "files/palette_files.h"
#include "palette/entry_edits.h"
#include "palette/propagation.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "scene/peons.h"
#include "scene/samples.h"
#include "scene/view.h"
#include "shell/hooks.h"

namespace {

constexpr UINT_PTR kTimerId = 130;
constexpr UINT kTimerPeriod = 15;

}  // namespace

void OpenCommandLineFile() {
    // A count of 1 holds only the program name; for `k2pal a b` the count is 3, and b, at index 2,
    // is opened.
    if (argumentBlock == nullptr || argumentBlock->count <= 1) {
        return;
    }
    OpenPaletteFile(argumentBlock->arguments[argumentBlock->count - 1]);
}

void FillShellHooks() {
    ShellHooks hooks;
    hooks.recolorScene = RecolorScene;
    hooks.stateChanged = UpdateMenus;
    SetShellHooks(hooks);
}

void CreateMainWindowContents(HWND window) {
    FillShellHooks();
    MarkPaletteSaved();
    HistoryInit(0, 65536, UpdateUndoMenu);
    {
        // The palette named on the command line records no undo step.
        UndoSuppression creating;

        CreatePictureRecords();
        KeepDefaultPalette();
        TakeSceneCopies();

        ResetEntryEdits();
        ResetPropagation();
        SelectEntry(-1);

        ResetPeons();
        ForgetSample();
        ResetView();

        BuildPeonVariants();
        RenderPeons();

        OpenCommandLineFile();
    }

    // The timer starts last because each tick steps peons and polls shortcuts, which rely on the
    // state set up above.
    SetTimer(window, kTimerId, kTimerPeriod, TimerTick);
    // A palette file dropped on the window opens as Palette>Open opens it.
    DragAcceptFiles(window, TRUE);
}
