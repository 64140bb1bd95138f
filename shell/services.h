// The services every part of the editor uses: repaint requests, the error
// box, and the flag that holds the peon animation while a command runs.
#pragma once

#include "platform/win32.h"

// Holds the peon animation while a command issued by a shortcut, or the
// selection work, is running. Written only through CommandInProgressGuard.
extern int commandInProgress;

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
