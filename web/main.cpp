// The page: the editor on the web backend, in a browser.
#include "app/entry.h"
#include "palette/undo_history.h"
#include "platform/web/web.h"

int main() {
    web::StartPage([] { return paletteModified != 0; });
    EditorMain();
}
