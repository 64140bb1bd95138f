// The main window's procedure, the mode flags it owns, and RunCommand.
#pragma once

#include "platform/win32.h"
#include "shell/services.h"

extern BYTE dragMode;          // 0 none, 1 dragging the window, 2 panning the view
extern POINT pressPoint;       // screen position of the last left press
extern POINT lastPoint;        // screen position of the last press or drag step
extern HDC paintDC;            // the device context of the paint in progress

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int PointInRect(POINT point, const RECT& rect);
int ConfirmDiscard();
void RunCommand(UINT command);
