// The main window's frame: its fixed size, its remembered origin, and the
// menu-bar refresh after a label change.
#pragma once

#include "platform/win32.h"

constexpr int kWindowWidth = 807;
constexpr int kWindowHeight = 587;

extern HWND mainWindow;
extern POINT windowOrigin;

void KeepWindowSize();
void RememberWindowOrigin();
void ApplyFixedWindowSize();
void RefreshMenuBar(HWND window);
