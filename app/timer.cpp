#include "app/timer.h"

#include "app/help_overlay.h"
#include "app/window_proc.h"
#include "scene/peons.h"
#include "scene/view.h"
#include "shell/commands.h"

namespace {

// The peon the next tick steps.
DWORD nextPeon;

// Ctrl with each key runs its command. Polled in this order; a letter's
// virtual-key code is its upper-case character.
struct Shortcut {
    int key;
    UINT command;
};
constexpr Shortcut kShortcuts[] = {
    {'Z', IDM_UNDO},          {'Y', IDM_REDO},          {'S', IDM_SAVE},
    {'H', IDM_HUMAN_SAMPLE},  {'O', IDM_DEFAULT_SCENE}, {'P', IDM_TOGGLE_FREEZE},
    {'C', IDM_COPY_COLOR},    {'V', IDM_PASTE_COLOR},   {'L', IDM_RELOAD_SAMPLE},
    {VK_F1, IDM_HELP},
};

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
    for (const Shortcut& shortcut : kShortcuts) {
        SHORT state = GetAsyncKeyState(shortcut.key);
        if ((state & kPressedSinceLastRead) && control) RunCommand(shortcut.command);
    }
}
