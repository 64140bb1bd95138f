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

// View>Background>Sample Colours: how a picture loaded from a file is shown.
constexpr UINT IDM_SAMPLE_BY_INDEX = 570;
constexpr UINT IDM_SAMPLE_BY_COLOUR = 571;
constexpr UINT IDM_DITHER_NONE = 572;
constexpr UINT IDM_DITHER_ORDERED = 573;
constexpr UINT IDM_DITHER_FLOYD_STEINBERG = 574;
constexpr UINT IDM_KEEP_TEAM_COLOURS = 575;
constexpr UINT IDM_TEAM_COLOURS = 576;
constexpr UINT IDM_TRANSPARENT_AS_SELECTED = 577;
constexpr UINT IDM_SAVE_MAPPED_PICTURE = 578;
// Team g shown, for a sample too large for eight copies: IDM_TEAM_SHOWN + g.
constexpr UINT IDM_TEAM_SHOWN = 580;
