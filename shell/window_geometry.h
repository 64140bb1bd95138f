// The main window: its handle, its fixed size, its remembered origin, and the
// menu-bar refresh after a label change.
#pragma once

#include "platform/win32.h"

constexpr int kWindowWidth = 807;
constexpr int kWindowHeight = 587;

extern HWND mainWindow;
extern POINT windowOrigin;

// The window made by start-up becomes the one every part of the editor uses.
void SetMainWindow(HWND window);

void KeepWindowSize();
void RememberWindowOrigin();
void ApplyFixedWindowSize();
void RefreshMenuBar(HWND window);
