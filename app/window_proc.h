// The main window's procedure and RunCommand.
#pragma once

#include "platform/win32.h"
#include "shell/services.h"

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int PointInRect(POINT point, const RECT& rect);
int ConfirmDiscard();
void RunCommand(UINT command);
