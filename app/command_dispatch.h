// The one dispatch of every command, from the menus, the entry popup and the
// keyboard shortcuts alike.
#pragma once

#include "platform/win32.h"

LRESULT DispatchCommand(HWND window, WPARAM command, LPARAM lParam);

extern const char kAboutText[];
