// The 15 ms timer: pick-marker countdown, one peon step, keyboard shortcuts.
#pragma once

#include "platform/win32.h"

void TimerTick(HWND window, UINT message, UINT_PTR id, DWORD time);
void PollShortcuts();
