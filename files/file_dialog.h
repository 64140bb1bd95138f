// The one file-dialog record shared by every open and save dialog.
#pragma once

#include "platform/win32.h"

// The name the last dialog chose (kept for the next dialog to start from).
extern const char (&fileNameBuffer)[1024];

// Filter lists, made from the list of palette formats.
extern const char* const kOpenPaletteFilter;
extern const char* const kBitmapFilter;
extern const char* const kSavePaletteFilter;
// Load Sample: "Bitmap Files", then every other picture it takes.
extern const char* const kSampleFilter;
// Save Mapped Picture: "Bitmap Files" and "PNG Files".
extern const char* const kMappedPictureFilter;

// Adds "." and the three letters to the chosen name when the dialog reported
// no extension. FALSE (and the name untouched) when the name has no room for
// them: the caller must not write a file under a name it did not mean.
BOOL AppendDefaultExtension(LPCSTR extension);

// The save dialog's steps for palette save and Save View alike: the filter,
// the default extension for the dialog's own use, the dialog, then the
// extension added. TRUE with the name in fileNameBuffer; FALSE when the user
// cancelled or the name had no room for the extension (then said so).
BOOL ChooseSaveFile(LPCSTR filter, LPCSTR extension);
// The open dialog with this filter list; TRUE with the name in fileNameBuffer.
BOOL ChooseOpenFile(LPCSTR filter);
// The window the dialogs belong to, set once the main window exists.
void SetFileDialogOwner(HWND window);

// What every save (palette and Save View) shows when its file could not be
// created (no such folder, a folder not writable, a write-protected file or
// one that is no file), or not written whole (a full disk).
constexpr char kCannotCreateMessage[] = "Could not create the file";
constexpr char kCannotWriteMessage[] = "Could not write the file";
