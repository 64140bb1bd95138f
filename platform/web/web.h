// The page backend (WebAssembly in a browser). The page's program hands it
// what only the editor knows, starts the editor, then lets the page drive it.
#pragma once

namespace web {

// Whether leaving the page now would lose changes: the browser asks the user
// before the page goes (beforeunload) only when this says so.
using UnsavedChangesQuery = bool (*)();

// Wires the page (canvas, menu bar, dialogs, input) to the core. Called once,
// before the editor starts.
void StartPage(UnsavedChangesQuery unsavedChanges);

// From here on the page calls the program back, one turn per event, instead
// of the program waiting for the page at the top of its loop: each turn hands
// the page's events to the core and then calls `handleMessages`. Runs the
// first turn and returns; the program lives on in the page's callbacks.
void RunTurns(void (*handleMessages)());

}  // namespace web
