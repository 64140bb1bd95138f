// The core's menus as the page's HTML menus. The menu bar is sent whole
// whenever its model changed, just before the program waits (a handful of
// items, so there is nothing to gain from patching); the entry popup is sent
// when it opens.
#include <cstdio>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/web/bridge.h"

namespace {

bool menuBarChanged = true;

std::string MenuJson(HMENU menu, int depth) {
    std::string json = "[";
    const std::vector<core::MenuItem>* items = core::GetMenuItems(menu);
    if (items) {
        for (const core::MenuItem& item : *items) {
            if (json.size() > 1) json += ',';
            char numbers[96];
            std::snprintf(numbers, sizeof numbers, "{\"flags\":%u,\"id\":%lu,\"width\":%u,\"text\":", item.flags,
                          static_cast<unsigned long>(item.id), item.measuredWidth);
            json += numbers;
            json += web::JsonString(item.text);
            // A menu that holds itself must not send the page round in circles.
            if ((item.flags & MF_POPUP) && item.submenu && depth < 8) {
                json += ",\"items\":" + MenuJson(item.submenu, depth + 1);
            }
            json += '}';
        }
    }
    return json + "]";
}

}  // namespace

namespace web {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void SyncMenuBar() {
    if (!menuBarChanged) return;
    const core::WindowInfo* info = core::GetWindowInfo(core::MainWindow());
    if (!info) return;
    menuBarChanged = false;
    k2pal_page_set_menu_bar(MenuJson(info->menuBar, 0).c_str());
}

}  // namespace web

namespace backend {

// Any menu may hang in the menu bar: every change sends the bar again.
void MenuChanged(HMENU) { menuBarChanged = true; }

UINT TrackPopupMenu(HMENU menu, int x, int y, HWND) {
    web::SyncMenuBar();
    const POINT origin = web::ClientOrigin();
    k2pal_page_open_popup(MenuJson(menu, 0).c_str(), x - origin.x, y - origin.y);
    const web::DialogAnswer answer = web::RunModal();
    return static_cast<UINT>(answer.fields[0]);
}

}  // namespace backend
