// The main window's fixed size, its remembered origin, and the menu-bar
// refresh after a label change.
#pragma once

#include "platform/win32.h"

constexpr int kWindowWidth = 807;
constexpr int kWindowHeight = 587;

void KeepWindowSize();
void RememberWindowOrigin();
void ApplyFixedWindowSize();
void RefreshMenuBar(HWND window);
