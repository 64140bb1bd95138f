/*
 * Keeps the main window and the command flag in one private struct, read elsewhere through const
 * references, so only SetMainWindow and the guard can change them.
 */
#include "shell/services.h"

namespace {

struct Services {
    HWND mainWindow;
    int commandInProgress;
} owned;

}  // namespace

const HWND& mainWindow = owned.mainWindow;
const int& commandInProgress = owned.commandInProgress;

void SetMainWindow(HWND window) { owned.mainWindow = window; }

CommandInProgressGuard::CommandInProgressGuard() { owned.commandInProgress = 1; }
CommandInProgressGuard::~CommandInProgressGuard() { owned.commandInProgress = 0; }

void InvalidateWindow() { InvalidateRect(mainWindow, nullptr, FALSE); }

void ShowError(LPCSTR text) { MessageBoxA(mainWindow, text, "Error", MB_OK); }
