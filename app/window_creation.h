// The main window's creation work, done on WM_CREATE in a fixed order.
#pragma once

#include "platform/win32.h"

void CreateMainWindowContents(HWND window);

// Fills the hooks through which the lower layers reach up: the scene's
// recolouring and the menus that follow published state.
void FillShellHooks();

// Opens the palette file named last on the command line, if any.
void OpenCommandLineFile();
