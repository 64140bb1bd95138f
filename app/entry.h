// The editor's entry point. The backend's main() hands over the process
// arguments to the platform and calls it; it never returns.
#pragma once

#include "platform/win32.h"

[[noreturn]] void EditorMain();

// EditorMain's two halves: the main window created and shown, then the
// message loop until WM_QUIT, which ends the process.
void StartEditor();
[[noreturn]] void RunMessageLoop();
// The same loop for a host that calls the program back instead of letting it
// wait (the page): handles every message there is, then returns. WM_QUIT
// ends the process, as in RunMessageLoop.
void HandleWaitingMessages();

// Start-up up to the message loop: arguments, window class, menus, and the
// main window with all its creation work. Used by EditorMain, and by the
// benchmarks that paint the editor without running its loop.
HWND CreateMainWindow();
