#include "shell/services.h"

#include "shell/window_geometry.h"

int commandInProgress;

CommandInProgressGuard::CommandInProgressGuard() { commandInProgress = 1; }
CommandInProgressGuard::~CommandInProgressGuard() { commandInProgress = 0; }

void InvalidateWindow() { InvalidateRect(mainWindow, nullptr, FALSE); }

void ShowError(LPCSTR text) { MessageBoxA(mainWindow, text, "Error", MB_OK); }
