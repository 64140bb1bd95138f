// What a backend provides to the core. Exactly one backend (platform/qt or
// platform/headless) is linked into each program and defines every function
// declared here. The editor never includes this header.
#pragma once

#include "platform/core/core.h"
#include "platform/win32.h"

namespace backend {

// The message loop has nothing to do: no posted message, no due timer, no
// pending paint. Block until the outside world delivers something (the Qt
// backend waits for Qt events; the headless backend runs the next script
// command). Input arrives through the functions of core.h.
void WaitForEvents();

// Time. The desktop's clock is real; the headless clock is virtual.
DWORD TickCount();
void Sleep(DWORD milliseconds);

// A window was created (after WM_CREATE returned), shown or hidden, moved or
// resized (its outer rectangle in core changed), or its menu bar's model or
// layout changed (after SWP_FRAMECHANGED or any menu change). The Qt backend
// mirrors these; the headless backend mostly ignores them.
void WindowCreated(HWND window);
// The window manager's say about a new outer rectangle that the program
// asks for (SetWindowPos, MoveWindow): the backend may change it and the
// frame around the client area, which arrives as the fixed frame. The
// headless backend leaves both alone; the desktop backend changes them for a
// window that covers the screen.
void PlaceWindow(HWND window, RECT* outer, core::FrameInsets* frame);
void WindowShown(HWND window, bool shown);
void WindowGeometryChanged(HWND window);
void MenuChanged(HMENU menu);

// Parts of the client framebuffer have been painted (after EndPaint); show
// them. The rectangle is in client coordinates.
void Present(HWND window, const RECT& painted);

// Something was invalidated or posted while the loop may be blocked in
// WaitForEvents or a modal dialog: wake it so the work gets done.
void Wake();

// Fades; returns after the animation has run. The core keeps the window's
// visible flag itself (set before a fade-in, cleared after a fade-out).
BOOL AnimateWindow(HWND window, DWORD milliseconds, DWORD flags);

// A timer was set (or reset) on the core's side. The backend calls
// core::TimerElapsed about every `milliseconds` (the headless backend on each
// script tick instead).
void TimerSet(UINT milliseconds);

// Modal interaction. Each keeps the timer running (core::PumpModal) while it
// is open, exactly as the system's modal loops do.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL GetOpenFileName(OPENFILENAMEA* dialog);
BOOL GetSaveFileName(OPENFILENAMEA* dialog);
BOOL ChooseColor(CHOOSECOLORA* dialog);
// Shows the popup with its top-left corner at the screen point and returns
// the chosen command, or 0 when the user dismissed it.
UINT TrackPopupMenu(HMENU menu, int x, int y, HWND owner);

// The process ends (ExitProcess). The headless backend records the code and
// finishes its script instead of ending at once; the desktop backend quits.
[[noreturn]] void ExitProcess(UINT exitCode);

}  // namespace backend
