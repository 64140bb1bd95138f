// The one file-dialog record shared by every open and save dialog.
#pragma once

#include "platform/win32.h"

extern OPENFILENAMEA fileDialog;
extern char fileNameBuffer[1024];
extern char fileTitleBuffer[256];

extern const char kOpenPaletteFilter[];
extern const char kBitmapFilter[];
extern const char kSavePaletteFilter[];

// Adds "." and the three letters to the chosen name when the dialog reported
// no extension. FALSE (and the name untouched) when the name has no room for
// them: the caller must not write a file under a name it did not mean.
BOOL AppendDefaultExtension(LPCSTR extension);
