// The message loop: posted messages, timers, generated paints, the quit
// request, and the nested loops of modal dialogs and popups.
//
// Messages come out in the system's order: posted messages, then the quit
// request, then paints, then timers. Nothing here holds a reference into the
// queue or the timer list while a message is dispatched: any window or
// timer procedure may post, set timers or open a modal loop of its own.
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC procedure = nullptr;
    bool pending = false;  // at most one WM_TIMER waits per timer
};

std::deque<MSG> posted;
std::vector<Timer> timers;
UINT_PTR nextTimerId = 1;
bool quitPending = false;  // the loop has yet to see it
bool quitPosted = false;   // ever, for the runner
int quitCode = 0;
int modalDepth = 0;

bool IsMouseInput(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// While a modal dialog or popup is open the owner is disabled: its mouse
// input is lost, and commands, close requests and drops wait until it
// closes.
bool WaitsForModalEnd(UINT message) {
    return message == WM_COMMAND || message == WM_CLOSE || message == WM_DROPFILES;
}

// The first posted message that may be dispatched now; mouse input that a
// disabled window cannot receive is thrown away on the way.
bool TakePosted(MSG* message) {
    const bool modal = modalDepth > 0;
    for (auto it = posted.begin(); it != posted.end();) {
        if (modal && IsMouseInput(it->message)) {
            it = posted.erase(it);
            continue;
        }
        if (modal && WaitsForModalEnd(it->message)) {
            ++it;
            continue;
        }
        *message = *it;
        posted.erase(it);
        return true;
    }
    return false;
}

bool TakePaint(MSG* message) {
    for (const auto& window : core::state::AllWindows()) {
        if (core::state::NeedsPaint(*window)) {
            *message = MSG{core::state::HandleOf(*window), WM_PAINT, 0, 0, GetTickCount(), core::CursorPos()};
            return true;
        }
    }
    return false;
}

bool TakeTimer(MSG* message) {
    for (Timer& timer : timers) {
        if (!timer.pending) continue;
        timer.pending = false;
        *message = MSG{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure), GetTickCount(),
                       core::CursorPos()};
        return true;
    }
    return false;
}

// A window whose real window is gone goes too, as soon as no modal loop of
// ours runs: its WM_DESTROY then ends the program as a close would.
bool DestructionPending() {
    if (modalDepth > 0) return false;
    for (const auto& window : core::state::AllWindows()) {
        if (window->info.alive && window->destroyedOutside) return true;
    }
    return false;
}

void DestroyWindowsGoneOutside() {
    // By index: WM_DESTROY may create windows of its own.
    const auto& windows = core::state::AllWindows();
    for (std::size_t i = 0; DestructionPending() && i < windows.size(); ++i) {
        if (windows[i]->info.alive && windows[i]->destroyedOutside) core::state::DestroyWindowNow(*windows[i]);
    }
}

// The next message, or false when nothing waits. WM_QUIT means the loop ends.
bool NextMessage(MSG* message) {
    DestroyWindowsGoneOutside();
    if (TakePosted(message)) return true;
    if (quitPending) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, GetTickCount(), core::CursorPos()};
        return true;
    }
    return TakePaint(message) || TakeTimer(message);
}

bool IsTimerProcedure(LPARAM value) {
    for (const Timer& timer : timers) {
        if (reinterpret_cast<LPARAM>(timer.procedure) == value) return true;
    }
    return false;
}

}  // namespace

namespace core::state {

void ClearLoopState() {
    posted.clear();
    timers.clear();
    nextTimerId = 1;
    quitPending = false;
    quitPosted = false;
    quitCode = 0;
    modalDepth = 0;
}

}  // namespace core::state

namespace core {

void TimerElapsed() {
    for (Timer& timer : timers) {
        // A destroyed window's timers are gone with it.
        if (timer.window == nullptr || state::FindLiveWindow(timer.window) != nullptr) timer.pending = true;
    }
}

void PumpModal() {
    MSG message{};
    while (NextMessage(&message)) {
        if (message.message == WM_QUIT) return;  // the main loop ends it
        DispatchMessageA(&message);
    }
}

bool InModalLoop() { return modalDepth > 0; }

void EnterModal() { ++modalDepth; }

void LeaveModal() {
    if (modalDepth > 0) --modalDepth;
    // Commands that waited for the dialog can go now.
    if (modalDepth == 0 && !posted.empty()) backend::Wake();
}

bool HasPendingWork() {
    if (DestructionPending()) return true;
    const bool modal = modalDepth > 0;
    for (const MSG& message : posted) {
        if (!modal || (!IsMouseInput(message.message) && !WaitsForModalEnd(message.message))) return true;
    }
    if (quitPending) return false;
    for (const auto& window : state::AllWindows()) {
        if (state::NeedsPaint(*window)) return true;
    }
    return std::any_of(timers.begin(), timers.end(), [](const Timer& timer) { return timer.pending; });
}

bool QuitPosted() { return quitPosted; }

int QuitCode() { return quitCode; }

}  // namespace core

BOOL GetMessageA(MSG* message, HWND /*window*/, UINT /*filterMin*/, UINT /*filterMax*/) {
    if (message == nullptr) return FALSE;
    for (;;) {
        if (NextMessage(message)) {
            if (message->message != WM_QUIT) return TRUE;
            quitPending = false;
            return FALSE;
        }
        backend::WaitForEvents();
    }
}

BOOL PeekMessageA(MSG* message, HWND /*window*/, UINT /*filterMin*/, UINT /*filterMax*/, UINT remove) {
    if (message == nullptr || (remove & PM_REMOVE) == 0) return FALSE;
    if (!NextMessage(message)) return FALSE;
    if (message->message == WM_QUIT) quitPending = false;
    return TRUE;
}

BOOL TranslateMessage(const MSG* /*message*/) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr) return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        // Only a procedure that a timer was set with is called.
        if (!IsTimerProcedure(message->lParam)) return 0;
        const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    core::state::Window* window = core::state::FindLiveWindow(message->hwnd);
    if (window == nullptr) return 0;
    return window->windowClass.procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    quitPending = true;
    quitPosted = true;
    quitCode = exitCode;
    backend::Wake();
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && core::state::FindLiveWindow(window) == nullptr) return FALSE;
    posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), core::CursorPos()});
    backend::Wake();
    return TRUE;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    core::state::Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return 0;
    return window->windowClass.procedure(handle, message, wParam, lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    if (window != nullptr && core::state::FindLiveWindow(window) == nullptr) return 0;
    // The system's shortest period.
    milliseconds = std::max<UINT>(milliseconds, 10);
    // A window's timer is named by the caller; a timer without a window gets
    // a new identifier unless the one given is such a timer already.
    for (Timer& timer : timers) {
        if (timer.window == window && timer.id == id) {
            timer.period = milliseconds;
            timer.procedure = procedure;
            backend::TimerSet(milliseconds);
            return id;
        }
    }
    Timer timer;
    timer.window = window;
    timer.period = milliseconds;
    timer.procedure = procedure;
    if (window != nullptr) {
        timer.id = id;
    } else {
        auto taken = [](UINT_PTR candidate) {
            return std::any_of(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.window == nullptr && t.id == candidate; });
        };
        while (nextTimerId == 0 || taken(nextTimerId)) ++nextTimerId;
        timer.id = nextTimerId++;
    }
    timers.push_back(timer);
    backend::TimerSet(milliseconds);
    return timer.id;
}
