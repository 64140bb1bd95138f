// The one file-dialog record shared by every open and save dialog.
#pragma once

#include "platform/win32.h"

extern OPENFILENAMEA fileDialog;
extern char fileNameBuffer[1024];
extern char fileTitleBuffer[256];

extern const char kOpenPaletteFilter[];
extern const char kBitmapFilter[];
extern const char kSavePaletteFilter[];

void AppendDefaultExtension(LPCSTR extension);
