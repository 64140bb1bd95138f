// The services every part of the editor uses: the main window, repaint
// requests, the error box, and the flag that holds the peon animation while a
// command runs.
#pragma once

#include "platform/win32.h"

// The window made by start-up; null until CreateWindowExA has returned, so
// nothing done during the window's creation reaches it.
extern const HWND& mainWindow;
void SetMainWindow(HWND window);

// Holds the peon animation while a command issued by a shortcut, or the
// selection work, is running. Written only through CommandInProgressGuard.
extern const int& commandInProgress;

// Sets commandInProgress for its lifetime and clears it at the end, as the
// command's own last step would.
class CommandInProgressGuard {
public:
    CommandInProgressGuard();
    ~CommandInProgressGuard();
    CommandInProgressGuard(const CommandInProgressGuard&) = delete;
    CommandInProgressGuard& operator=(const CommandInProgressGuard&) = delete;
};

// The whole client area, without erasing.
void InvalidateWindow();
// The message box captioned "Error" with an OK button.
void ShowError(LPCSTR text);
