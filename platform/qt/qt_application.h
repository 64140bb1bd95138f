// Starting the desktop program: the application object, the process
// arguments and the screen size, handed to the platform before the editor
// runs.
#pragma once

#include "platform/win32.h"

namespace qtbackend {

// Creates the application. When there is no display to show the window on,
// says so, tells how to run the editor, and ends the process with code 1.
// The arguments are handed to the platform byte for byte; Qt sees none of
// them, so no file name can be taken for one of its options.
void StartApplication(int argc, char** argv);

// Called with the exit code just before the process ends. The program sets
// none; the smoke test checks that it ends where its script expects.
using ExitObserver = void (*)(UINT exitCode);
void SetExitObserver(ExitObserver observer);
ExitObserver CurrentExitObserver();

}  // namespace qtbackend
