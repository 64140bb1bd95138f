// The parts of the common-dialog records that do not need Qt: reading the
// filter list and filling in the chosen path as the system's dialogs do.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace qtbackend {

struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;  // "*.ppl", split at ';'
};

// "label\0pattern;pattern\0...\0\0"; a label without its pattern ends the list.
std::vector<FileFilter> ParseFilterList(LPCSTR list);

// A glob that matches whatever the letter case: "*.ppl" gives "*.[pP][pP][lL]".
// Patterns that already hold a bracket are left alone.
std::string CaseBlindPattern(const std::string& pattern);

// Writes the chosen path into lpstrFile with nFileOffset, nFileExtension and
// lpstrFileTitle. When it does not fit in nMaxFile the dialog fails: FALSE,
// and the size it needed goes into the first two bytes of lpstrFile.
BOOL StoreChosenPath(OPENFILENAMEA& dialog, const std::string& path);

// What a message box of this type answers when it is closed without a button:
// Cancel where it has one, otherwise its only "no" (No, or OK).
int ClosedMessageBoxResult(UINT type);

}  // namespace qtbackend
