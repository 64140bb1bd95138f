// The page: the editor on the web backend, in a browser.
#include "app/entry.h"
#include "palette/undo_history.h"
#include "platform/web/web.h"

int main() {
    web::StartPage([] { return paletteModified != 0; });
    StartEditor();
    // The browser's thread is the page's: rather than waiting at the top of
    // its loop for each event, the editor is called back for each one.
    web::RunTurns(HandleWaitingMessages);
    return 0;
}
