// The path a file dialog returns, written into the editor's record.
#pragma once

#include <string>

#include "platform/win32.h"

namespace winbackend {

// Fills in lpstrFile, nFileOffset, nFileExtension and lpstrFileTitle as the
// system's dialog does, with the offsets counted in bytes of the UTF-8 path
// and both '\' and '/' taken as separators. When the path does not fit in
// nMaxFile the dialog fails: FALSE, and the size it needed goes into the
// first two bytes of lpstrFile.
BOOL StoreChosenPath(OPENFILENAMEA& dialog, const std::string& path);

}  // namespace winbackend
