// Command numbers. Menus, the entry popup and the keyboard shortcuts all end
// in one WM_COMMAND dispatch with one of these as the whole of wParam.
#pragma once

#include "platform/win32.h"

constexpr UINT IDM_OPEN = 513;
constexpr UINT IDM_ABOUT = 514;
constexpr UINT IDM_EXIT = 515;
constexpr UINT IDM_SAVE = 516;
constexpr UINT IDM_STAND = 517;
constexpr UINT IDM_FREEZE = 518;
constexpr UINT IDM_ROTATE = 519;
constexpr UINT IDM_FRONT = 520;
constexpr UINT IDM_BACK = 521;
constexpr UINT IDM_DEFAULT_PALETTE = 522;
constexpr UINT IDM_LOAD_SAMPLE = 523;
constexpr UINT IDM_DEFAULT_SCENE = 524;
constexpr UINT IDM_COPY_COLOR = 525;
constexpr UINT IDM_PASTE_COLOR = 526;
constexpr UINT IDM_SPREAD = 527;
constexpr UINT IDM_EDIT_COLOR = 528;
constexpr UINT IDM_HUMAN_SAMPLE = 529;
constexpr UINT IDM_SAVE_VIEW = 530;
constexpr UINT IDM_UNDO = 531;
constexpr UINT IDM_REDO = 532;
constexpr UINT IDM_CLEAR_HISTORY = 533;
constexpr UINT IDM_HELP = 534;
constexpr UINT IDM_ENTRY = 535;
constexpr UINT IDM_SPACER = 536;
constexpr UINT IDM_RELOAD_SAMPLE = 537;
constexpr UINT IDM_TOGGLE_FREEZE = 563;
