#include "app/window_geometry.h"

#include "shell/services.h"

namespace {

// Written by RememberWindowOrigin, read by ApplyFixedWindowSize.
POINT windowOrigin;

}  // namespace

void KeepWindowSize() {
    // Any size change outside help mode is undone at once; the corner stays.
    RememberWindowOrigin();
    ApplyFixedWindowSize();
}

void RememberWindowOrigin() {
    RECT rect;
    if (!GetWindowRect(mainWindow, &rect)) return;
    windowOrigin.x = rect.left;
    windowOrigin.y = rect.top;
}

void ApplyFixedWindowSize() {
    SetWindowPos(mainWindow, nullptr, windowOrigin.x, windowOrigin.y, kWindowWidth, kWindowHeight,
                 SWP_NOZORDER | SWP_FRAMECHANGED);
}

void RefreshMenuBar(HWND window) {
    // Re-applying the same place and size with a frame change makes the
    // system lay out and redraw the menu bar with its new label.
    // During the window's creation there is no handle yet; nothing to refresh.
    RECT rect;
    if (!GetWindowRect(window, &rect)) return;
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED);
}
