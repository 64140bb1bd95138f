// The main window's procedure, the mode flags it owns, and RunCommand.
#pragma once

#include "platform/win32.h"
#include "shell/services.h"

// What a held left button does as the mouse moves.
enum class DragMode : BYTE {
    kNone,
    kWindow,  // the press was outside the view: the window follows the mouse
    kView,    // the press was in the view: the picture is panned
};

extern DragMode dragMode;
extern POINT pressPoint;       // screen position of the last left press
extern POINT lastPoint;        // screen position of the last press or drag step
extern HDC paintDC;            // the device context of the paint in progress

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int PointInRect(POINT point, const RECT& rect);
int ConfirmDiscard();
void RunCommand(UINT command);
