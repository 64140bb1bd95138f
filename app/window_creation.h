// The main window's creation work, done on WM_CREATE in a fixed order.
#pragma once

#include "platform/win32.h"

void CreateMainWindowContents(HWND window);

// Opens the palette file named last on the command line, if any.
void OpenCommandLineFile();
