// The editor's main window made once per benchmark program, on the headless
// backend, without running its message loop: benchmarks drive its window
// procedure directly.
#pragma once

#include "app/entry.h"
#include "app/window_proc.h"
#include "platform/core/core.h"

namespace bench {

inline HWND Editor() {
    static HWND window = [] {
        core::SetProcessArguments({"k2pal"});
        return CreateMainWindow();
    }();
    return window;
}

// Runs the paint that WM_PAINT would, for whatever is invalid now.
inline void Paint(HWND window) { MainWindowProc(window, WM_PAINT, 0, 0); }

}  // namespace bench
