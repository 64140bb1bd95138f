// The main window's creation work, done on WM_CREATE in a fixed order.
#pragma once

#include "platform/win32.h"

void CreateMainWindowContents(HWND window);
