// The editor's entry point. The backend's main() hands over the process
// arguments to the platform and calls it; it never returns.
#pragma once

[[noreturn]] void EditorMain();
