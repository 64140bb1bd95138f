// Starting the Windows program: what its main() calls before the editor.
#pragma once

namespace winbackend {

// Registers the window classes, makes the helper window that owns the timer
// and tells the core the screen's size. The command line is read wide by
// the core itself, so any file name reaches the editor as UTF-8.
void StartPlatform();

}  // namespace winbackend
