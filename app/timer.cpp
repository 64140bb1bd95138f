#include "app/timer.h"

#include "app/help_overlay.h"
#include "app/window_proc.h"
#include "scene/peons.h"
#include "scene/view.h"
#include "shell/commands.h"

DWORD nextPeon;

namespace {

// Polled in this order; a letter's virtual-key code is its upper-case
// character, and the final 'p' is 0x70, the code of F1.
constexpr char kShortcutKeys[] = "ZYSHOPCVLp";
constexpr UINT kShortcutCommands[] = {IDM_UNDO,          IDM_REDO,       IDM_SAVE,        IDM_HUMAN_SAMPLE,
                                      IDM_DEFAULT_SCENE, IDM_TOGGLE_FREEZE, IDM_COPY_COLOR, IDM_PASTE_COLOR,
                                      IDM_RELOAD_SAMPLE, IDM_HELP};
static_assert(sizeof kShortcutKeys - 1 == sizeof kShortcutCommands / sizeof kShortcutCommands[0]);

constexpr SHORT kDownNow = static_cast<SHORT>(0x8000);
constexpr SHORT kPressedSinceLastRead = 1;

}  // namespace

void TimerTick(HWND, UINT, UINT_PTR, DWORD) {
    TickPickMarker();
    if (commandInProgress == 0 && peonsFrozen == 0 && helpMode == 0) {
        StepPeon(static_cast<int>(nextPeon));
        nextPeon = nextPeon + 1 == 8 ? 0 : nextPeon + 1;
    }
    PollShortcuts();
}

void PollShortcuts() {
    bool control = false;
    if (helpMode) {
        if (GetAsyncKeyState(VK_ESCAPE) & kDownNow) RunCommand(IDM_HELP);
    } else {
        SHORT left = GetAsyncKeyState(VK_LCONTROL);
        SHORT right = GetAsyncKeyState(VK_RCONTROL);
        control = ((left | right) & kDownNow) != 0;
    }
    // Every key is read on every tick, so a press seen while no Control key
    // is down is used up and never acted on later.
    for (int i = 0; kShortcutKeys[i] != 0; ++i) {
        SHORT state = GetAsyncKeyState(static_cast<BYTE>(kShortcutKeys[i]));
        if ((state & kPressedSinceLastRead) && control) RunCommand(kShortcutCommands[i]);
    }
}
