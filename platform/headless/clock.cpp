// The virtual clock: time passes only when the driver says so, which keeps
// every run of a script identical.
#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/headless/internal.h"

namespace {
DWORD clockMilliseconds = 0;
}

namespace headless {

DWORD Now() { return clockMilliseconds; }

void AdvanceClock(DWORD milliseconds) { clockMilliseconds += milliseconds; }

void Tick() {
    AdvanceClock(kTickMilliseconds);
    core::TimerElapsed();
}

void internal::ResetClock() { clockMilliseconds = 0; }

}  // namespace headless

namespace backend {

DWORD TickCount() { return clockMilliseconds; }

// A pause lets time pass but dispatches nothing, so the timer does not fire.
void Sleep(DWORD milliseconds) { headless::AdvanceClock(milliseconds); }

// The period is fixed by the driver's ticks; nothing to arm here.
void TimerSet(UINT) {}

// The fade takes its time but dispatches nothing; the core shows or hides
// the window around it.
BOOL AnimateWindow(HWND, DWORD milliseconds, DWORD) {
    headless::AdvanceClock(milliseconds);
    return TRUE;
}

}  // namespace backend
