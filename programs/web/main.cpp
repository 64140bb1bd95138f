// The page: the editor on the web backend, in a browser.
#include "app/entry.h"
#include "palette/undo_history.h"
#include "platform/web/web.h"

int main() {
    web::StartPage([] { return paletteModified != 0; });
    // Every wake of the page rewinds each function between main and the
    // wait (Asyncify). Called through a pointer, the start-up stays a
    // function of its own that has returned by then; called directly, the
    // optimizer folds it, with all that runs once, into main.
    void (*volatile startEditor)() = StartEditor;
    startEditor();
    RunMessageLoop();
}
