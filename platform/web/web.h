// The page backend (WebAssembly in a browser). The page's program hands it
// what only the editor knows, then runs the editor as usual.
#pragma once

namespace web {

// Whether leaving the page now would lose changes: the browser asks the user
// before the page goes (beforeunload) only when this says so.
using UnsavedChangesQuery = bool (*)();

// Wires the page (canvas, menu bar, dialogs, input) to the core. Called once,
// before the editor starts.
void StartPage(UnsavedChangesQuery unsavedChanges);

}  // namespace web
