#include "app/window_creation.h"

#include "app/commands.h"
#include "app/picture_records.h"
#include "app/timer.h"
#include "files/palette_files.h"
#include "palette/entry_edits.h"
#include "palette/propagation.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "scene/peons.h"
#include "scene/samples.h"
#include "scene/view.h"

namespace {

constexpr UINT_PTR kTimerId = 130;
constexpr UINT kTimerPeriod = 15;

}  // namespace

void CreateMainWindowContents(HWND window) {
    paletteModified = 0;
    HistoryInit(0, 65536, UpdateUndoMenu);
    undoSuppressed = 1;

    CreatePictureRecords();

    pasteEnabled = 0;
    spreadPending = 0;
    skipNextInvalidate = 0;

    SelectEntry(-1);

    lastPeonMode = IDM_STAND;
    peonsShown = 1;
    rememberedSample = nullptr;
    markerCountdown = 0;

    BuildPeonVariants();
    RenderPeons();

    // The palette named on the command line records no undo step.
    OpenCommandLineFile();
    undoSuppressed = 0;

    SetTimer(window, kTimerId, kTimerPeriod, TimerTick);
}
