// The calls from C++ into page.js. Each is a thin wrapper: the page's logic
// lives in page.js, the program's in the other files of this folder.
#include <emscripten.h>

#include "platform/web/bridge.h"

EM_JS(void, k2pal_page_start, (), { Module.k2pal.start(); });

// Asyncify's own sleep, woken by page.js when it queues an event: no promise
// or async function in between, as this runs every 15 ms.
EM_JS(void, k2pal_page_wait, (), {
    Asyncify.handleSleep(function (wakeUp) { Module.k2pal.sleep(wakeUp); });
});

EM_JS(int, k2pal_page_next_event, (int* fields), { return Module.k2pal.nextEvent(fields); });

EM_JS(char*, k2pal_page_event_text, (), {
    const text = Module.k2pal.takeEventText();
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

EM_JS(void, k2pal_page_set_timer, (int milliseconds), { Module.k2pal.setTimer(milliseconds); });

EM_JS(void, k2pal_page_set_unsaved, (int unsaved), { Module.k2pal.unsaved = unsaved != 0; });

EM_JS(void, k2pal_page_present, (const unsigned char* rgba, int x, int y, int width, int height), {
    Module.k2pal.present(rgba, x, y, width, height);
});

EM_JS(void, k2pal_page_layout, (int width, int height, int covering, int visible), {
    Module.k2pal.layout(width, height, covering != 0, visible != 0);
});

EM_JS(int, k2pal_page_menu_bar_height, (), { return Module.k2pal.menuBarHeight(); });
EM_JS(int, k2pal_page_viewport_width, (), { return Module.k2pal.viewportWidth(); });
EM_JS(int, k2pal_page_viewport_height, (), { return Module.k2pal.viewportHeight(); });

EM_JS(void, k2pal_page_fade, (int milliseconds, int hide), { Module.k2pal.fade(milliseconds, hide != 0); });

EM_JS(void, k2pal_page_set_menu_bar, (const char* json), { Module.k2pal.setMenuBar(JSON.parse(UTF8ToString(json))); });

EM_JS(void, k2pal_page_open_popup, (const char* json, int clientX, int clientY), {
    Module.k2pal.openPopup(JSON.parse(UTF8ToString(json)), clientX, clientY);
});

EM_JS(void, k2pal_page_message_box, (const char* caption, const char* text, int type), {
    Module.k2pal.messageBox(UTF8ToString(caption), UTF8ToString(text), type);
});

EM_JS(void, k2pal_page_color_dialog, (int startColor, const int* customColors), {
    const custom = [];
    for (let i = 0; i < 16; ++i) custom.push(customColors ? HEAP32[(customColors >> 2) + i] : 0xFFFFFF);
    Module.k2pal.colorDialog(startColor, custom);
});

EM_JS(void, k2pal_page_file_dialog,
      (int save, const char* title, const char* filtersJson, int filterIndex, const char* initialName), {
    Module.k2pal.fileDialog(save != 0, UTF8ToString(title), JSON.parse(UTF8ToString(filtersJson)), filterIndex,
                            UTF8ToString(initialName));
});

EM_JS(void, k2pal_page_download, (const char* path, const char* name), {
    Module.k2pal.download(UTF8ToString(path), UTF8ToString(name));
});

EM_JS(void, k2pal_page_ended, (int exitCode), { Module.k2pal.ended(exitCode); });

EM_JS(void, k2pal_page_idle, (), { Module.k2pal.busy = false; });

namespace web {

// The definitions above are imports only the linker's JavaScript step sees:
// StartPage calls this so the linker keeps this file's object.
void KeepBridge() {}

void ParkUntilEvent() { k2pal_page_wait(); }

}  // namespace web
